/*
 * Opens the main window with its Logger Setup window and checks how power, recording and link
 * state reach the controls of its pages. The tests write the flags in theApp, then wait for the
 * controls to follow instead of calling an update themselves. One control per group stands for the
 * rest. The flags are global, so a test that switches power or recording on switches it off again
 * at the end.
 */
#include "mainwnd/MainWindowFixture.h"
#include "platform/Controls.h"
#include "resources/AcquisitionPageIds.h"
#include "resources/CommPageIds.h"
#include "resources/LoggerSetupIds.h"
#include "resources/ProbePageIds.h"
#include "resources/WinchPageIds.h"
#include "setup/PropertyLoggerDlg.h"
#include "support/ConditionWait.h"
#include "ui/RenderCheck.h"

namespace {

// One control of each group that the window enables by state.
struct Enabled
{
    bool winch, probeSet, probe, acquisition, traceLength, comm;
    bool operator==(const Enabled&) const = default;
};

// Reads one control per group from the page that owns it. The values fill Enabled by position, so
// their order must match its members.
Enabled Seen(CPropertyLoggerDlg& setup)
{
    using Tab = CPropertyLoggerDlg;
    return {setup.Page(Tab::WinchTab)->IsDlgItemEnabled(WinchPageId::Resolution),
            setup.Page(Tab::ProbeTab)->IsDlgItemEnabled(ProbePageId::Set),
            setup.Page(Tab::ProbeTab)->IsDlgItemEnabled(ProbePageId::Voltage),
            setup.Page(Tab::AcquisitionTab)->IsDlgItemEnabled(AcquisitionPageId::TimeSampling),
            setup.Page(Tab::AcquisitionTab)->IsDlgItemEnabled(AcquisitionPageId::TraceLength),
            setup.Page(Tab::CommTab)->IsDlgItemEnabled(CommPageId::UpholeGain)};
}

class LoggerSetupWindowTest : public MainWindowTest
{
protected:
    // As a click on the tab does.
    static void SelectTab(CPropertyLoggerDlg& setup, int tab)
    {
        // Selecting the tab and showing its page are separate steps, and both are needed.
        CTabCtrl(setup.GetDlgItem(LoggerSetupId::Tabs)).SetCurSel(tab);
        setup.ShowPage(tab);
    }
    CPropertyLoggerDlg& ShowSetup()
    {
        CZEV_Dlg& window = OpenWindow();
        window.loggerSetup->show();
        return *window.loggerSetup;
    }
};

// With power off, the winch and probe set controls need the link state to reach 16: 16 enables
// them and 15 does not. Recording disables all six groups.
TEST_F(LoggerSetupWindowTest, TheWindowEnablesItsPagesByPowerRecordingAndLink)
{
    struct Row
    {
        bool powered, recording;
        int linkState;
        Enabled expected;
    };
    const Row rows[] = {
        {true, false, 255, {false, false, true, true, true, true}},
        {true, true, 255, {false, false, false, false, false, false}},
        {false, false, 16, {true, true, true, true, false, false}},
        {false, false, 15, {false, false, true, true, false, false}},
        {false, false, 0, {false, false, true, true, false, false}},
    };
    CPropertyLoggerDlg& setup = ShowSetup();
    // The rows run in one window, so each starts from the state the row before left, and controls
    // are seen to switch both ways.
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.powered << row.recording << " " << row.linkState);
        theApp.link.sondePowered = row.powered;
        theApp.pStateFlags->recording = row.recording;
        theApp.link.linkState = row.linkState;
        // The window applies the flags in its own time; a comparison made at once could still read
        // the previous row's state.
        EXPECT_TRUE(WaitFor([&] { return Seen(setup) == row.expected; }));
    }
    theApp.link.sondePowered = false;
    theApp.pStateFlags->recording = false;
}

TEST_F(LoggerSetupWindowTest, TheWindowAndEachOfItsPagesRender)
{
    theApp.link.linkState = 16;
    CPropertyLoggerDlg& setup = ShowSetup();
    // Indexed by tab number, so the names must keep the tab order and a new tab needs a name here.
    const char* const names[] = {"logger_setup_winch", "logger_setup_probe", "logger_setup_comm",
                                 "logger_setup_acquisition"};
    for (int tab = 0; tab < CPropertyLoggerDlg::TabCount; ++tab) {
        SelectTab(setup, tab);
        EXPECT_TRUE(WaitFor([&] { return setup.Page(tab)->isVisible(); }));
        SaveRender(setup.grab().toImage(), names[tab]);
    }
    theApp.link.sondePowered = true;
    theApp.link.linkState = 255;
    SelectTab(setup, CPropertyLoggerDlg::WinchTab);
    // The picture is taken only once the winch controls are disabled, otherwise it could still
    // show the unpowered state.
    EXPECT_TRUE(WaitFor([&] { return !setup.Page(0)->IsDlgItemEnabled(WinchPageId::Resolution); }));
    SaveRender(setup.grab().toImage(), "logger_setup_winch_powered");
    theApp.link.sondePowered = false;
}

} // namespace
