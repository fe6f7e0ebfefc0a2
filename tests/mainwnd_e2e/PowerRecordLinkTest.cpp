#include <dlfcn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

#include "MainWindowLinkFixture.h"
#include "app/BlockSnapshots.h"
#include "app/RunFileSyncer.h"
#include "app/RunFiles.h"
#include "mainwnd/SondeLamp.h"
#include "platform/PrinterRecorder.h"
#include "settings/Ini.h"
#include "settings/SettingsGlobals.h"
#include "stream/RunFileReader.h"
#include "stream/ToolsStream.h"
#include "support/ConditionWait.h"
#include "ui/probebar/PowerDlg.h"
#include "ui/scope/PWideDlg.h"

namespace {

// The sonde power and the recording, driven from the probe-control bar as the
// operator drives them, against the emulated logger through the real link.
class PowerRecordLinkTest : public PoweredSondeTest
{
protected:
    // The order of commands of one code the logger received: whether it acted
    // on each.
    std::vector<bool> Applied(std::uint8_t code) const
    {
        std::vector<bool> applied;
        for (const EmuCommandRecord& record : emu.Commands()) {
            if (record.bytes[0] == code) {
                applied.push_back(record.applied == 1);
            }
        }
        return applied;
    }

    std::string Boxes() const
    {
        std::string texts;
        for (const RecordedMessageBox& box : boxes_->Boxes()) {
            texts += box.text + "|";
        }
        return texts;
    }
};

TEST_F(PowerRecordLinkTest, PowerOnSendsTheAcquisitionCommandUntilTheLoggerEchoesIt)
{
    CPowerDlg& bar = ConnectedBar();
    PowerOn(bar);
    const std::vector<bool> sent = Applied(0x08);
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(sent.back());
    // Once the echo matched, no further resend.
    const std::size_t afterEcho = sent.size();
    EXPECT_TRUE(WaitFor([] { return SnapshotReadback().dataFrameSeq >= 8; }));
    EXPECT_EQ(Applied(0x08).size(), afterEcho);
    EXPECT_EQ(bar.PowerRetries(), 0);
    EXPECT_TRUE(theApp.link.sondePowered);
    EXPECT_EQ(Boxes(), "");
}

TEST_F(PowerRecordLinkTest, ALoggerThatIgnoresTheCommandGetsTenResendsThenTheRefusal)
{
    CPowerDlg& bar = ConnectedBar();
    emu.SetIgnoreCommand(0x08, 1);
    PressPower(bar);
    ASSERT_TRUE(WaitFor([&] { return !boxes_->Boxes().empty(); }));
    EXPECT_EQ(boxes_->Boxes().front().text, "Order refused !!!");
    EXPECT_EQ(Applied(0x08), std::vector<bool>(10, false));
    // The refusal powers off; the logger already reports mode 0, so nothing more goes out.
    ASSERT_TRUE(WaitFor([&] { return !theApp.link.powerChangePending && !bar.ShownPowered(); }));
    EXPECT_FALSE(theApp.link.sondePowered);
    EXPECT_EQ(Applied(0x08).size(), 10u);
    EXPECT_TRUE(Applied(0x00).empty());
}

TEST_F(PowerRecordLinkTest, AnEchoThatDiffersIsNamedInTheRefusalAndPowerGoesOff)
{
    CPowerDlg& bar = ConnectedBar();
    // The logger's status frames echo the voltage of the last command 0x01
    // it took: it takes one with another voltage than the sonde's, then no
    // more, so the voltage that 0x08 asks for is never echoed.
    int voltage = 0;
    UpdateSondes([&](SondeTable& block) {
        voltage = block.voltage;
        block.voltage = voltage - 5;
    });
    const int echoed = voltage - 5;
    window_->usb.SendCmd1();
    ASSERT_TRUE(WaitFor([&] { return SnapshotReadback().voltageReadback == echoed; }));
    emu.SetIgnoreCommand(0x01, 1);
    UpdateSondes([&](SondeTable& block) { block.voltage = voltage; });
    PressPower(bar);
    ASSERT_TRUE(WaitFor([&] { return !boxes_->Boxes().empty(); }));
    EXPECT_EQ(boxes_->Boxes().front().text, "Order refused !!!\nVoltage setting -> send " +
                                                std::to_string(voltage) + "V ReadBack " +
                                                std::to_string(echoed) + "V \n");
    EXPECT_EQ(Applied(0x08).size(), 10u);
    ASSERT_TRUE(WaitFor([&] { return !theApp.link.powerChangePending && loggerMode() == 0; }));
    EXPECT_FALSE(bar.ShownPowered());
    EXPECT_FALSE(Applied(0x00).empty());
}

// The sonde comes on in the time mode; the operator then chooses Down and
// records with the winch at rest: no depth step is crossed, none skipped.
TEST_F(PowerRecordLinkTest, ADownRunWithTheWinchAtRestShowsNoOverrun)
{
    CPowerDlg& bar = ConnectedBar();
    setWinchSpeed(0.0);
    PowerOn(bar);
    const std::uint32_t spectra = SnapshotReadback().spectrumFrameSeq;
    ASSERT_TRUE(WaitFor([&] { return SnapshotReadback().spectrumFrameSeq >= spectra + 2; }));
    UpdatePaths([&](PathSettings& paths) {
        paths.dataPath = Path("run.dat");
        paths.headerPath = Path("run.hed");
    });
    UpdateParams([&](AcquisitionParams& block) {
        block.recordingMode = RecModeDown;
        block.depthInterval = 10;
    });
    UpdateWellHeader([&](WellHeaderBlock& block) { block.LogMode = HeaderModeDown; });
    theApp.link.directionDown = true;
    WriteFile(Path("run.hed"), "[WellInfo]\nEndDepth=-1\n");
    window_->usb.SendCmd8();
    ASSERT_TRUE(WaitFor([&] { return loggerMode() == RecModeDown; }));
    bar.StartRecording();
    ASSERT_TRUE(theApp.pStateFlags->recording);
    bool overrun = false;
    const std::uint32_t frames = SnapshotReadback().dataFrameSeq;
    EXPECT_TRUE(WaitFor([&] {
        overrun = overrun || SnapshotAcqState().overrun != 0 || bar.StatusStatic().text() == "OVERRUN";
        return SnapshotReadback().dataFrameSeq >= frames + 12;
    }));
    EXPECT_FALSE(overrun);
    bar.OnBnClickedStop();
}

TEST_F(PowerRecordLinkTest, PowerOffResendsTheStopUntilTheLoggerStops)
{
    CPowerDlg& bar = ConnectedBar();
    PowerOn(bar);
    emu.SetIgnoreCommand(0x00, 1);
    emu.ClearCommandLog();
    PressPower(bar);
    EXPECT_FALSE(bar.ShownPowered());
    ASSERT_TRUE(WaitFor([&] { return Applied(0x00).size() >= 3; }));
    EXPECT_EQ(loggerMode(), RecModeTime);
    emu.SetIgnoreCommand(0x00, 0);
    ASSERT_TRUE(WaitFor([&] { return !theApp.link.powerChangePending && loggerMode() == 0; }));
    const std::vector<bool> sent = Applied(0x00);
    ASSERT_GE(sent.size(), 4u);
    EXPECT_TRUE(sent.back());
    EXPECT_GE(std::count(sent.begin(), sent.end(), false), 3);
    EXPECT_TRUE(theApp.link.powerOffDone);
    EXPECT_TRUE(Applied(0x08).empty());
    EXPECT_EQ(Boxes(), "");
}

struct RecordingCase
{
    const char* name;
    int mode;
    double winchMetresPerMinute;
    int loggerMode;
    int headerMode;
};

std::ostream& operator<<(std::ostream& out, const RecordingCase& c)
{
    return out << c.name;
}

class RecordingLinkTest : public PowerRecordLinkTest, public testing::WithParamInterface<RecordingCase>
{
protected:
    static int HeaderInt(const std::string& section, const std::string& key)
    {
        CIni ini(SnapshotPaths().headerPath, 0);
        return ini.GetInt(section, key, -999999);
    }

    // Powers the sonde, sets the recording mode, starts the winch and starts
    // the recording as the new-log chain does once the header is written.
    CPowerDlg& StartRecordingRun(const RecordingCase& c, const std::string& dataPath = {})
    {
        CPowerDlg& bar = ConnectedBar();
        PowerOn(bar);
        UpdatePaths([&](PathSettings& paths) {
            paths.dataPath = dataPath.empty() ? Path("run.dat") : dataPath;
            paths.headerPath = Path("run.hed");
        });
        UpdateParams([&](AcquisitionParams& params) {
            params.recordingMode = c.mode;
            params.depthInterval = 10;
            params.timeInterval = 250;
        });
        UpdateWellHeader([&](WellHeaderBlock& block) { block.LogMode = c.headerMode; });
        WriteFile(Path("run.hed"), "[WellInfo]\nEndDepth=-1\n");
        g_settings.maxStackingCount = 4;
        setWinchSpeed(c.winchMetresPerMinute);
        window_->usb.SendCmd8();
        EXPECT_TRUE(WaitFor([&] { return loggerMode() == c.loggerMode; }));
        bar.StartRecording();
        EXPECT_TRUE(theApp.pStateFlags->recording);
        EXPECT_EQ(HeaderInt("WellInfo", "StartTime"), 0);
        EXPECT_EQ(HeaderInt("WellInfo", "step"), c.headerMode == HeaderModeTime ? 250 : 10);
        return bar;
    }

    static RunFileWalk Walk()
    {
        RunFileReader reader;
        EXPECT_TRUE(reader.Open(SnapshotPaths().dataPath));
        return reader.Walk();
    }

    static std::vector<RunRecord> ReadAll()
    {
        RunFileReader reader;
        EXPECT_TRUE(reader.Open(SnapshotPaths().dataPath));
        std::vector<RunRecord> records;
        RunRecord record;
        RunRead read;
        while ((read = reader.Next(record)) == RunRead::Record) {
            records.push_back(record);
        }
        EXPECT_EQ(read, RunRead::End);
        return records;
    }
};

TEST_P(RecordingLinkTest, RecordsAreWrittenAndTheHeaderKeysFollowTheRun)
{
    const RecordingCase& c = GetParam();
    PrinterRecorder printers;
    printers.SetPrinters({"Office"});
    printers.SetDefaultPrinter("Office");
    const std::string pdf = Path("scope.pdf");
    printers.RouteToPdf(pdf, 100);
    {
        const BlocksLock lock;
        theApp.session.printerName = "Office";
    }
    g_settings.maxStackingCount = 4;
    CPowerDlg& bar = StartRecordingRun(c);
    // The automatic print is on in every mode; only a stacking run's end prints.
    if (!CPWideDlg::AutoPrintOn()) {
        window_->scope->ToggleAutoPrint();
    }

    if (c.mode == RecModeStacking) {
        ASSERT_TRUE(WaitFor([&] { return !boxes_->Boxes().empty(); }));
        EXPECT_EQ(Boxes(), std::string(g_msgEndOfRecord) + "|");
        EXPECT_FALSE(theApp.pStateFlags->recording);
        EXPECT_EQ(HeaderInt("General", "StackingCount"), 4);
        EXPECT_EQ(Walk().records, 1);
        EXPECT_TRUE(std::filesystem::exists(pdf));
        // The logger goes back to the plain time mode.
        EXPECT_EQ(SnapshotParams().recordingMode, RecModeTime);
    } else {
        ASSERT_TRUE(WaitFor([] { return Walk().records >= 3; }));
        // The end depth follows the live depth while recording.
        const int firstEnd = HeaderInt("WellInfo", "EndDepth");
        ASSERT_TRUE(WaitFor([&] { return HeaderInt("WellInfo", "EndDepth") != firstEnd; }));
        ASSERT_TRUE(WaitFor([] { return Walk().records >= 6; }));
        bar.OnBnClickedStop();
        EXPECT_FALSE(theApp.pStateFlags->recording);
        EXPECT_FALSE(std::filesystem::exists(pdf));
        EXPECT_EQ(Boxes(), "");
    }
    const std::vector<RunRecord> records = ReadAll();
    ASSERT_FALSE(records.empty());
    // The header's end depth is the last record's, both to the nearest millimetre.
    EXPECT_EQ(HeaderInt("WellInfo", "EndDepth"), records.back().head.depthMm);
    EXPECT_EQ(HeaderInt("WellInfo", "EndTime"), static_cast<int>(theApp.run.elapsedMsCopy.load()));
    EXPECT_EQ(static_cast<std::uint32_t>(HeaderInt("WellInfo", "EndTime")), records.back().head.elapsedMs);
    EXPECT_NEAR(records.back().head.depthMm, theApp.run.lastWrittenDepth * 1000, 1.0);
    for (std::size_t i = 1; i < records.size(); ++i) {
        const RunRecord& before = records[i - 1];
        const RunRecord& after = records[i];
        EXPECT_GE(after.head.elapsedMs, before.head.elapsedMs);
        if (c.mode == RecModeDown) {
            EXPECT_GT(after.head.depthMm, before.head.depthMm) << i;
        }
        if (c.mode == RecModeUp) {
            EXPECT_LT(after.head.depthMm, before.head.depthMm) << i;
        }
    }
    // Records after the stop are not written.
    const std::int64_t count = Walk().records;
    const std::uint32_t framesAtStop = SnapshotReadback().dataFrameSeq;
    EXPECT_TRUE(WaitFor([&] { return SnapshotReadback().dataFrameSeq >= framesAtStop + 8; }));
    EXPECT_EQ(Walk().records, count);
}

INSTANTIATE_TEST_SUITE_P(
    EachMode, RecordingLinkTest,
    testing::Values(RecordingCase{"Up", RecModeUp, -30.0, RecModeUp, HeaderModeUp},
                    RecordingCase{"Down", RecModeDown, 30.0, RecModeDown, HeaderModeDown},
                    RecordingCase{"Time", RecModeTime, 10.0, RecModeTime, HeaderModeTime},
                    RecordingCase{"Stacking", RecModeStacking, 0.0, RecModeTime, HeaderModeStacking}),
    [](const testing::TestParamInfo<RecordingCase>& info) { return info.param.name; });

using SondeLampRecordingTest = RecordingLinkTest;

// A Down run at 3 m/min with a 10 cm step: a spectrum every 2 s, depth frames
// between them. The lamp stays green all along.
TEST_F(SondeLampRecordingTest, StaysGreenBetweenTheSpectraOfADepthRun)
{
    CPowerDlg& bar = StartRecordingRun(RecordingCase{"Down", RecModeDown, 3.0, RecModeDown, HeaderModeDown});
    emu.SetClockRate(1.0);
    // From the second spectrum on, the status tick has seen one.
    ASSERT_TRUE(WaitFor([] { return Walk().records >= 2; }));
    const int first = Walk().records;
    std::string lamp;
    ASSERT_TRUE(WaitFor([&] {
        lamp += LampAsDrawn(*window_);
        return Walk().records >= first + 4;
    }));
    EXPECT_EQ(std::count(lamp.begin(), lamp.end(), 'g'), 0) << lamp.size() << " looks: " << lamp;
    bar.OnBnClickedStop();
}

// A disk that fills up after a few kilobytes: a file system of that size
// mounted over the folder where root may mount one, otherwise a limit on the
// size of every file the process writes, which fails a write the same way.
class SmallDisk
{
public:
    SmallDisk(const std::string& folder, std::size_t bytes) : folder_(folder)
    {
        std::filesystem::create_directories(folder);
        const std::string size = "size=" + std::to_string(bytes);
        if (::geteuid() == 0 &&
            ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) == 0) {
            mounted_ = true;
            return;
        }
        ::getrlimit(RLIMIT_FSIZE, &previousLimit_);
        rlimit limit = previousLimit_;
        limit.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            why_ = std::strerror(errno);
            return;
        }
        limited_ = true;
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~SmallDisk()
    {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
        if (limited_) {
            ::setrlimit(RLIMIT_FSIZE, &previousLimit_);
            std::signal(SIGXFSZ, previousHandler_);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Ready() const { return mounted_ || limited_; }
    const std::string& Why() const { return why_; }

private:
    std::string folder_;
    bool mounted_ = false;
    bool limited_ = false;
    rlimit previousLimit_{};
    void (*previousHandler_)(int) = SIG_DFL;
    std::string why_;
};

std::size_t RunningWorkersNamed(const std::string& name)
{
    const auto running = WorkerThread::Running();
    return static_cast<std::size_t>(std::count_if(
        running.begin(), running.end(), [&](const auto& worker) { return worker->Name() == name; }));
}

using FullDiskRecordingTest = RecordingLinkTest;

TEST_F(FullDiskRecordingTest, AFullDiskEndsTheRecordingWithItsSyncWorkerAndTheShutDownStaysClean)
{
    SmallDisk disk(Path("disk"), 16 * 1024);
    if (!disk.Ready()) {
        GTEST_SKIP() << "no way to fill a disk here: " << disk.Why();
    }
    CPowerDlg& bar = StartRecordingRun(RecordingCase{"Time", RecModeTime, 10.0, RecModeTime, HeaderModeTime},
                                       Path("disk/run.dat"));
    ASSERT_NE(bar.Syncer(), nullptr);
    ASSERT_EQ(RunningWorkersNamed("run file sync"), 1u);

    ASSERT_TRUE(WaitFor([&] { return !boxes_->Boxes().empty(); }, std::chrono::seconds(60)))
        << Walk().records << " records";
    EXPECT_NE(boxes_->Last().text.find("Trouble writing file."), std::string::npos) << Boxes();
    EXPECT_NE(boxes_->Last().text.find("Recording stopped."), std::string::npos) << Boxes();
    EXPECT_FALSE(theApp.pStateFlags->recording);
    EXPECT_FALSE(theApp.pDataFile->IsOpen());
    // The failure has ended the worker by the time the operator reads of it.
    EXPECT_EQ(bar.Syncer(), nullptr);
    EXPECT_EQ(RunningWorkersNamed("run file sync"), 0u);
    EXPECT_GT(Walk().records, 0);

    // The operator presses Stop, then leaves; the sonde is still powered.
    bar.OnBnClickedStop();
    EXPECT_EQ(boxes_->Count(), 1u) << Boxes();
    // The shut-down that follows the main window's loop, with the workers of
    // the run still going (the start of the program before it would reset
    // what they are writing).
    theApp.shutdownTimings.pause = std::chrono::milliseconds(0);
    theApp.endProcessDlg.Create();
    EXPECT_TRUE(theApp.ShutDown()) << "the shut-down ended the process through its last resort";
    theApp.shutdownTimings = {};
    theApp.endProcessDlg.DestroyWindow();
    EXPECT_TRUE(WorkerThread::Running().empty());
}

} // namespace
