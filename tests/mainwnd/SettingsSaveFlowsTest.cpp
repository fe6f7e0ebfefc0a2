/*
 * Counts how often each settings file is replaced on disk during one action of the operator: a new
 * log, OK in the logger setup, a sonde import and the end of a recording. Replacements installs a
 * disk flush observer, runs the action and turns the names of the flushed temporaries back into
 * those of their targets. The tests compare the counts with what they expect and then read the
 * files to see that the values arrived. The observer is not tied to the fixture, so it is removed
 * after the action and once more in TearDown.
 */
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>

#include "MainWindowFixture.h"
#include "NewLogDriver.h"
#include "app/BlockSnapshots.h"
#include "platform/Controls.h"
#include "platform/FileChooserRecorder.h"
#include "resources/LoggerSetupIds.h"
#include "resources/Menus.h"
#include "resources/ProbePageIds.h"
#include "settings/WholeFileWriter.h"
#include "setup/PProbeDlg.h"
#include "setup/PropertyLoggerDlg.h"
#include "ui/probebar/PowerDlg.h"

// The operator's saves replace each settings file once: a program stopped
// during one finds every file with all its old values or all its new ones.

namespace {

class SettingsSaveFlowsTest : public MainWindowTest
{
protected:
    // The observer refers to local variables of Replacements. If the action throws, the removal
    // there is skipped, so it is done here before the base class closes down and might flush
    // files.
    void TearDown() override
    {
        SetDiskFlushObserver({});
        MainWindowTest::TearDown();
    }

    // How often each file was replaced while `flow` ran, by the name of the
    // file: a temporary ".<name>.tmp<pid>_<n>" is flushed before each rename.
    static std::map<std::string, int> Replacements(const std::function<void()>& flow)
    {
        // Guards the counts in case a file is flushed from another thread than the one running the
        // action.
        std::mutex mutex;
        std::map<std::string, int> counts;
        SetDiskFlushObserver([&](const std::string& path) {
            const std::string name = std::filesystem::path(path).filename().string();
            const auto mark = name.rfind(".tmp");
            // For ".OvZEV.cfg.tmp123_4" the mark is at 10 and substr(1, 9) gives "OvZEV.cfg".
            // Searching from the end keeps a target whose own name contains ".tmp" whole, and mark
            // > 1 asks for at least one character of target name. Other flushes are not counted.
            if (name.starts_with(".") && mark != std::string::npos && mark > 1) {
                std::lock_guard lock(mutex);
                ++counts[name.substr(1, mark - 1)];
            }
        });
        flow();
        SetDiskFlushObserver({});
        return counts;
    }
};

TEST_F(SettingsSaveFlowsTest, ANewLogReplacesTheConfigurationAndTheWindowStatesOnce)
{
    CZEV_Dlg& window = OpenWindow();
    FileChooserRecorder choosers;
    std::filesystem::create_directories(Path("Data"));
    choosers.Choose(Path("Data/well7.qvd"));
    ModalDriver driver(RecordingModeId::UpMode, "Typed company");

    const auto replaced = Replacements([&] { window.OnCommand(MenuId::NewLog, 0); });

    // Had the header dialog not been answered, the counts below would describe an abandoned log.
    ASSERT_TRUE(driver.headerAnswered);
    // The whole map is compared, so a replacement of any further file fails the test too.
    EXPECT_EQ(replaced, (std::map<std::string, int>{{"OvZEV.cfg", 1}, {"OvZEV.dat", 1}, {"well7.hed", 1}}));
    const std::string config = ReadFile(Path("OvZEV.cfg"));
    // The first element is made a std::string by hand, because all elements of a braced list in a
    // range-for must have one type. FileName holds the bare name, LastFile the path of the header
    // and DataFile that of the data file.
    for (const std::string& line :
         {std::string("FileName=well7.qvd\r\n"), "LastFile=" + Path("Data/well7.hed") + "\r\n",
          "DataFile=" + Path("Data/well7.qvd") + "\r\n"}) {
        EXPECT_NE(config.find(line), std::string::npos) << line << config;
    }
}

TEST_F(SettingsSaveFlowsTest, EnterInTheLoggerSetupReplacesTheConfigurationAndTheSondeTableOnce)
{
    CZEV_Dlg& window = OpenWindow();
    CPropertyLoggerDlg& setup = *window.loggerSetup;
    setup.show();
    // In Win32, selecting a tab from code sends no change notice, so the page is shown by a call
    // of its own.
    CTabCtrl(setup.GetDlgItem(LoggerSetupId::Tabs)).SetCurSel(CPropertyLoggerDlg::ProbeTab);
    setup.ShowPage(CPropertyLoggerDlg::ProbeTab);
    CPProbeDlg& probe = setup.ProbePage();
    probe.SetDlgItemText(ProbePageId::Voltage, "93");
    // Leaves the focus in the edited field, as when Enter is pressed straight after typing: the
    // value must be saved without the field being left first.
    ASSERT_TRUE(probe.GotoDlgCtrl(ProbePageId::Voltage));

    const auto replaced = Replacements([&] { setup.OnOK(); });

    EXPECT_EQ(replaced, (std::map<std::string, int>{{"OvZEV.cfg", 1}, {"OvZEV.tol", 1}}));
    EXPECT_NE(ReadFile(Path("Ressources/OvZEV.tol")).find("Voltage=93\r\n"), std::string::npos);
}

// A new installation's sonde table holds no link values for a slot: the
// import writes the slot's sonde and the link values in use together.
TEST_F(SettingsSaveFlowsTest, AFirstSondeImportReplacesTheSondeTableOnce)
{
    std::filesystem::create_directories(Path("Ressources"));
    // One slot is taken and holds no link values, so the import must use the next slot and add
    // those values.
    WriteFile(Path("Ressources/OvZEV.tol"), "[Sonde0]\r\nSerialNumber=0012\r\nSondeLength=190\r\n");
    WriteFile(Path("Ressources/OvZEV.off"), std::string(2560, '\x01'));
    CZEV_Dlg& window = OpenWindow();
    // Distinct values let each key be recognised in the saved table, where some names differ:
    // upholeDrive 3 appears as UpholePulseWidth=3 and downholeDrive 4 as DownholeComDataDrv=4.
    UpdateParams([](AcquisitionParams& params) {
        params.upGain = 7;
        params.upBaudDivisor = 10;
        params.upholeDrive = 3;
        params.downholeDrive = 4;
    });
    UpdateSondes([](SondeTable& sondes) { sondes.voltage = 95; });
    std::string imported = "[Sonde]\nSerialNumber=345\nSondeLength=210\n~A\n";
    for (int i = 0; i < 256; ++i) {
        imported += std::to_string(i) + ",40\n";
    }
    WriteFile(Path("s345.qvk"), imported);
    FileChooserRecorder choosers;
    choosers.Choose(Path("s345.qvk"));

    // Not const, because the lookup below uses operator[], which gives 0 for a file that was not
    // replaced. Other files are left out of this check.
    auto replaced = Replacements([&] { window.loggerSetup->ProbePage().OnBnClickedAdd(); });

    EXPECT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
    EXPECT_EQ(replaced["OvZEV.tol"], 1);
    const std::string table = ReadFile(Path("Ressources/OvZEV.tol"));
    // The serial number 345 is stored with four digits as 0345, and the sonde goes to Sonde1 since
    // Sonde0 is taken.
    EXPECT_NE(table.find("[Sonde1]\r\nSerialNumber=0345\r\nSondeLength=210\r\n"), std::string::npos) << table;
    EXPECT_NE(table.find("\r\nUpGain=7\r\nUpBaudDivisor=10\r\nUpholePulseWidth=3\r\nDownholeComDataDrv=4\r\n"
                         "Voltage=95\r\n"),
              std::string::npos)
        << table;
}

// The end keys of a run go into its header together: a program stopped
// meanwhile leaves them all from the run's end or none of them.
TEST_F(SettingsSaveFlowsTest, TheEndOfARunReplacesItsHeaderOnce)
{
    CZEV_Dlg& window = OpenWindow();
    ShowSondePowered(window);
    auto& bar = *dynamic_cast<CPowerDlg*>(window.power);
    const std::string header = Path("run.hed");
    // The paths are set directly instead of through a new log, so that the recording ends in a
    // header whose text the test knows.
    UpdatePaths([&](PathSettings& paths) {
        paths.headerPath = header;
        paths.dataPath = Path("run.qvd");
    });
    for (const bool stacking : {false, true}) {
        SCOPED_TRACE(stacking ? "stacking" : "time");
        // Written anew for each mode, so that end keys from the first pass cannot satisfy the
        // checks of the second.
        WriteFile(header, "[General]\r\nLogName=Well 7\r\n[WellInfo]\r\nStartdepth=0\r\n");
        UpdateParams([&](AcquisitionParams& params) {
            params.recordingMode = stacking ? RecModeStacking : RecModeTime;
        });
        ASSERT_TRUE(bar.StartRecording());
        ASSERT_TRUE(theApp.pStateFlags->recording);
        // Set once the recording runs, so that nothing done at its start can change the values to
        // be saved.
        theApp.run.lastWrittenDepth = 12.3456; // 12346 mm to the nearest
        theApp.run.elapsedMsCopy = 98765;
        theApp.run.stackCount = 4;

        const auto replaced = Replacements([&] { bar.StopRecording(); });

        EXPECT_EQ(replaced, (std::map<std::string, int>{{"run.hed", 1}}));
        const std::string text = ReadFile(header);
        // LogName was there before the recording and must survive the replacement along with the
        // new end keys.
        for (const std::string line : {"LogName=Well 7\r\n", "EndDepth=12346\r\n", "EndTime=98765\r\n"}) {
            EXPECT_NE(text.find(line), std::string::npos) << line << text;
        }
        // Both directions are tested: the stack count must be present after a stacking run and
        // absent after a timed one, although stackCount is 4 in both.
        EXPECT_EQ(text.find("StackingCount=4\r\n") != std::string::npos, stacking) << text;
    }
}

} // namespace
