/*
 * Drives the probe control bar inside a main window and checks that its buttons, player controls
 * and status line follow the shared application state. Tests that write the link state or the
 * acquisition block wait for the result, because the bar takes such changes up on its tick. The
 * player buttons are switched by direct calls and are checked at once.
 */
#include <QWidget>

#include "../ui/RenderCheck.h"
#include "MainWindowFixture.h"
#include "app/ZEV.h"
#include "resources/ProbeControlIds.h"
#include "support/ConditionWait.h"
#include "ui/probebar/PowerDlg.h"

namespace {

using namespace ProbeControlId;

class ProbeControlBarTest : public MainWindowTest
{
protected:
    CPowerDlg& Bar(CZEV_Dlg& window)
    {
        auto* bar = dynamic_cast<CPowerDlg*>(window.power);
        EXPECT_NE(bar, nullptr);
        return *bar;
    }
};

TEST_F(ProbeControlBarTest, BuiltShownAndRendered)
{
    CZEV_Dlg& window = OpenWindow();
    CPowerDlg& bar = Bar(window);
    // The handle published for the rest of the program has to be this bar's own.
    EXPECT_EQ(g_published.hwndPowerPanel.load(), bar.GetSafeHwnd());
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.GetDlgItemText(Caption), "Probe Control");
    window.resize(900, 600);
    ASSERT_TRUE(WaitFor([&] { return bar.IsDlgItemEnabled(LoggerSetup); }));
    SaveRender(window.grab().toImage(), "main_window_probe_bar");
    SaveRender(bar.grab().toImage(), "probe_control_bar");
}

struct EnableCase
{
    int linkState;
    bool power;
    bool record;
    bool newLogMenu;
};

// The buttons and the menu item that follow the link state on each tick.
TEST_F(ProbeControlBarTest, EnablingByLinkState)
{
    CZEV_Dlg& window = OpenWindow();
    CPowerDlg& bar = Bar(window);
    // The cases sit on both sides of two thresholds: Power is enabled from link state 3 (2 against
    // 3), Record and the new-log menu item from 17 (16 against 17).
    const EnableCase cases[] = {
        {0, false, false, false}, {2, false, false, false}, {3, true, false, false},
        {16, true, false, false}, {17, true, true, true},   {255, true, true, true},
    };
    for (const EnableCase& c : cases) {
        theApp.link.linkState = c.linkState;
        // All three have to match in the same look, so a state in which just one of them has
        // followed does not pass.
        ASSERT_TRUE(WaitFor([&] {
            return bar.IsDlgItemEnabled(Power) == c.power && bar.IsDlgItemEnabled(Record) == c.record &&
                   window.pMenu->IsItemEnabled(101) == c.newLogMenu;
        })) << "linkState "
            << c.linkState;
    }
    // theApp is shared between tests, so the link state is put back.
    theApp.link.linkState = 0;
}

TEST_F(ProbeControlBarTest, PlayerButtonsByState)
{
    CZEV_Dlg& window = OpenWindow();
    CPowerDlg& bar = Bar(window);
    bar.EnablePlayerButtons();
    EXPECT_TRUE(bar.IsDlgItemEnabled(Play));
    EXPECT_FALSE(bar.IsDlgItemEnabled(Pause));
    EXPECT_FALSE(bar.IsDlgItemEnabled(Stop));
    EXPECT_TRUE(bar.IsDlgItemVisible(PlayerSpeed));
    EXPECT_TRUE(theApp.pStateFlags->playerMode);
    bar.DisablePlayerButtons();
    for (const int id : {Play, Pause, Stop, ResetPlayer}) {
        EXPECT_FALSE(bar.IsDlgItemEnabled(id)) << id;
    }
    EXPECT_FALSE(bar.IsDlgItemVisible(PlayerSpeed));
    EXPECT_FALSE(theApp.pStateFlags->playerMode);
}

TEST_F(ProbeControlBarTest, StatusLineShowsErrorOverValid)
{
    CZEV_Dlg& window = OpenWindow();
    CPowerDlg& bar = Bar(window);
    theApp.link.hardwareDetected = true;
    UpdateAcqState([&](AcquisitionState& block) {
        // 0x09 sets the bits 0x08 and 0x01 together. The later update keeps 0x01 alone and gets
        // "Status OK", so the 0x08 bit brings the checksum error and wins over the other.
        block.frameStatus = 0x09;
        block.overrun = 0;
    });
    ASSERT_TRUE(WaitFor([&] { return bar.StatusStatic().text() == QStringLiteral("CheckSum Error"); }));
    UpdateAcqState([&](AcquisitionState& block) { block.frameStatus = 0x01; });
    ASSERT_TRUE(WaitFor([&] { return bar.StatusStatic().text() == QStringLiteral("Status OK"); }));
    SaveRender(bar.grab().toImage(), "probe_control_bar_status_ok");
}

} // namespace
