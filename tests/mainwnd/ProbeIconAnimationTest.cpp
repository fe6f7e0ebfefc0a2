#include <QAbstractButton>
#include <QImage>
#include <algorithm>
#include <vector>

#include "MainWindowFixture.h"
#include "app/ZEV.h"
#include "resources/ProbeControlIds.h"
#include "support/ConditionWait.h"
#include "ui/probebar/PowerDlg.h"

namespace {

using namespace ProbeControlId;

// The bar's buttons blink while a power change or a recording runs: the
// operator sees the state change without reading the status line.
class ProbeIconAnimationTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        theApp.link.linkState = 0;
        theApp.pStateFlags->recording = false;
        MainWindowTest::TearDown();
    }

    CPowerDlg& Bar(CZEV_Dlg& window)
    {
        auto* bar = dynamic_cast<CPowerDlg*>(window.power);
        EXPECT_NE(bar, nullptr);
        return *bar;
    }

    static QImage IconFrame(CPowerDlg& bar, int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(bar.GetDlgItem(id));
        return button ? button->icon().pixmap(24, 24).toImage() : QImage();
    }

    // Keeps each new frame of a button's icon until `wanted` differ.
    static bool SeesFrames(CPowerDlg& bar, int id, std::size_t wanted)
    {
        std::vector<QImage> frames;
        return WaitFor([&] {
            const QImage frame = IconFrame(bar, id);
            if (std::find(frames.begin(), frames.end(), frame) == frames.end()) {
                frames.push_back(frame);
            }
            return frames.size() >= wanted;
        });
    }
};

TEST_F(ProbeIconAnimationTest, TheRecordButtonBlinksWhileRecording)
{
    CZEV_Dlg& window = OpenWindow();
    CPowerDlg& bar = Bar(window);
    UpdatePaths([&](PathSettings& paths) { paths.headerPath = Path("run.hed"); });
    AppStateFlags& flags = *theApp.pStateFlags;
    flags.recording = true;
    flags.recordingSuspended = false;
    flags.logPrepared = true;
    EXPECT_TRUE(SeesFrames(bar, Record, 2));
}

// The player's end comes at any frame of Play's blink. Caught on its pale
// frame, Play looked greyed while it stayed enabled: once the player stops,
// Play shows its plain icon again.
TEST_F(ProbeIconAnimationTest, PlayShowsItsPlainIconOnceThePlayerStops)
{
    CZEV_Dlg& window = OpenWindow();
    CPowerDlg& bar = Bar(window);
    const QImage plain = IconFrame(bar, Play);
    theApp.pStateFlags->playerRunning = true;
    ASSERT_TRUE(WaitFor([&] { return IconFrame(bar, Play) != plain; }));
    // The player thread reads past the last record.
    theApp.pStateFlags->playerRunning = false;
    EXPECT_TRUE(WaitFor([&] { return IconFrame(bar, Play) == plain; }));
}

TEST_F(ProbeIconAnimationTest, ThePowerButtonBlinksWhilePowerComesOn)
{
    CZEV_Dlg& window = OpenWindow();
    CPowerDlg& bar = Bar(window);
    UpdateSondes([&](SondeTable& block) {
        block.currentIndex = 0;
        block.records[0].SerialNumber = 7;
    });
    theApp.link.linkState = 17;
    ASSERT_TRUE(WaitFor([&] { return bar.IsDlgItemEnabled(Power); }));
    const QImage off = IconFrame(bar, Power);
    // No frame ever answers: the handshake waits and the icon keeps blinking.
    bar.OnBnClickedPower();
    EXPECT_TRUE(theApp.link.powerChangePending);
    EXPECT_TRUE(SeesFrames(bar, Power, 2));
    EXPECT_NE(IconFrame(bar, Power), off);
}

} // namespace
