#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QMouseEvent>
#include <algorithm>

#include "MainWindowLinkFixture.h"
#include "app/ZEV.h"
#include "resources/ScopeWindowIds.h"
#include "settings/SettingsGlobals.h"
#include "support/ConditionWait.h"

namespace {

using namespace ScopeWindowId;

// The scope window's compensation controls worked as the operator does, with
// the high voltage checked where it counts: in the commands the logger got.
class ScopeHighVoltageTest : public MainWindowWithEmulator
{
protected:
    // The high-voltage bytes of every well-formed command 0x09 the logger got.
    std::vector<int> Cmd9Values() const
    {
        std::vector<int> values;
        for (const EmuCommandRecord& command : emu.Commands()) {
            if (command.bytes[0] == 0x09 && command.length == 6 && command.sumGood) {
                values.push_back(command.bytes[4]);
            }
        }
        return values;
    }
    bool Received(int value) const
    {
        const std::vector<int> values = Cmd9Values();
        return std::find(values.begin(), values.end(), value) != values.end();
    }
    // One press of the upper arrow, released: a step and the end of scrolling.
    static void PressUpArrow(QWidget* spin)
    {
        qobject_cast<QAbstractSlider*>(spin)->triggerAction(QAbstractSlider::SliderSingleStepSub);
        const QPointF at(spin->width() / 2.0, 2.0);
        QMouseEvent release(QEvent::MouseButtonRelease, at, spin->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(spin, &release);
    }
};

TEST_F(ScopeHighVoltageTest, ManualSpinAndAutomaticCompensationReachTheLogger)
{
    CZEV_Dlg& window = OpenWindow();
    CPWideDlg& scope = *window.scope;
    ASSERT_TRUE(WaitFor([&] { return theApp.link.linkConnected && g_linkChecks.initialCommandsSent; }));
    g_settings.calibrationOn = true;
    auto* automatic = qobject_cast<QAbstractButton*>(scope.GetDlgItem(AutoCompensation));
    ASSERT_TRUE(WaitFor([&] { return automatic->isEnabled(); }));
    if (automatic->isChecked()) {
        automatic->click();
    }
    ASSERT_EQ(g_settings.autoTempOn, 0);
    QWidget* spin = scope.GetDlgItem(VoltageSpin);
    ASSERT_TRUE(spin->isEnabled());

    // Stopped logger, no spectra: the spin's command is the only 0x09.
    g_settings.manualEhtComp = 100;
    emu.ClearCommandLog();
    PressUpArrow(spin);
    PressUpArrow(spin);
    ASSERT_TRUE(WaitFor([&] { return Cmd9Values().size() >= 2; }));
    EXPECT_EQ(Cmd9Values(), (std::vector<int>{101, 102}));
    EXPECT_EQ(scope.GetDlgItemText(Voltage), " 951.0");

    // Automatic, with spectra flowing: the spectrum decoder sends the
    // table's value for the sonde's temperature once the logger reports
    // another high voltage.
    ReplaceEhtOffsets(std::vector<std::uint8_t>(kEhtTables * kEhtTableSize, 77));
    emu.SetClockRate(20.0);
    window.usb.SendCmd8();
    theApp.link.sondePowered = true;
    ASSERT_TRUE(WaitFor([&] { return scope.scope->SpectraCount() >= 2; }));
    EXPECT_FALSE(Received(77));
    automatic->click();
    EXPECT_EQ(g_settings.autoTempOn, 1);
    EXPECT_FALSE(spin->isEnabled());
    EXPECT_TRUE(WaitFor([&] { return Received(77); }));
    theApp.link.sondePowered = false;
}

} // namespace
