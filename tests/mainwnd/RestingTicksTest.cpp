#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <map>
#include <sstream>

#include "MainWindowFixture.h"
#include "app/ZEV.h"
#include "support/ConditionWait.h"
#include "ui/base/GraphicCounterCtrl.h"
#include "ui/depthpanel/DephtDlg.h"
#include "ui/probebar/PowerDlg.h"

namespace {

// Counts the paints of every widget of the program, by class, while it lives.
class PaintCounter : public QObject
{
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    int Total() const
    {
        int total = 0;
        for (const auto& [name, count] : paints_) {
            total += count;
        }
        return total;
    }
    std::string Which() const
    {
        std::ostringstream out;
        for (const auto& [name, count] : paints_) {
            out << name << " x" << count << " ";
        }
        return out.str();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            ++paints_[watched->metaObject()->className()];
        }
        return false;
    }

private:
    std::map<std::string, int> paints_;
};

struct RestingCase
{
    const char* name;
    int linkState;
};

std::ostream& operator<<(std::ostream& out, const RestingCase& c)
{
    return out << c.name;
}

// While nothing the window shows changes, its ticks keep running and must
// neither redraw a counter nor repaint a single widget: on a field laptop an
// idle program that repaints ten times a second drains the battery.
class RestingTicksTest : public MainWindowTest, public testing::WithParamInterface<RestingCase>
{
protected:
    void TearDown() override
    {
        theApp.link.linkState = 0;
        MainWindowTest::TearDown();
    }

    QList<CGraphicCounterCtrl*> Counters() const
    {
        return window_->findChildren<CGraphicCounterCtrl*>() +
               window_->depthPanel->bigDepth.findChildren<CGraphicCounterCtrl*>();
    }
    int Draws() const
    {
        int draws = 0;
        for (CGraphicCounterCtrl* counter : Counters()) {
            draws += counter->DrawCount();
        }
        return draws;
    }
    bool RedrawPending() const
    {
        for (CGraphicCounterCtrl* counter : Counters()) {
            if (counter->IsRedrawPending()) {
                return true;
            }
        }
        return false;
    }
    // Runs the window until both panels ticked `ticks` more times and no
    // counter waits for a redraw, then lets every paint that follows happen.
    bool RunTicks(int ticks)
    {
        const std::uint64_t bar = Bar().TickCount() + ticks;
        const std::uint64_t panel = window_->depthPanel->TickCount() + ticks;
        const bool ran = WaitFor([&] {
            return Bar().TickCount() >= bar && window_->depthPanel->TickCount() >= panel && !RedrawPending();
        });
        QApplication::processEvents();
        return ran;
    }
    CPowerDlg& Bar() const { return *dynamic_cast<CPowerDlg*>(window_->power); }
};

TEST_P(RestingTicksTest, ATickThatChangesNothingPaintsNothing)
{
    const RestingCase& c = GetParam();
    CZEV_Dlg& window = OpenWindow();
    window.resize(1000, 700);
    // A sonde with a serial number, so that its label does not blink.
    UpdateSondes([&](SondeTable& block) {
        block.currentIndex = 0;
        block.serialNumber = 7;
    });
    window.depthPanel->UpdateSerialNumber();
    theApp.link.linkState = c.linkState;
    // The first ticks show the state, and within two seconds the status bar
    // has shown its packet-size label; after that nothing changes.
    ASSERT_TRUE(RunTicks(20));

    const int drawsBefore = Draws();
    PaintCounter paints;
    ASSERT_TRUE(RunTicks(10));
    EXPECT_EQ(Draws(), drawsBefore) << "counters redrawn with the text they showed";
    EXPECT_EQ(paints.Total(), 0) << paints.Which();
}

INSTANTIATE_TEST_SUITE_P(States, RestingTicksTest,
                         testing::Values(RestingCase{"NoLogger", 0}, RestingCase{"ConnectedSondeOff", 17}),
                         [](const testing::TestParamInfo<RestingCase>& info) { return info.param.name; });

} // namespace
