#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "MainWindowFixture.h"
#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "settings/AtomicFile.h"
#include "settings/Ini.h"
#include "support/ConditionWait.h"
#include "ui/probebar/PowerDlg.h"

namespace {

constexpr const char* kHeader = "[General]\r\n"
                                "LogName=Well 7\r\n"
                                "[WellInfo]\r\n"
                                "Startdepth=0\r\n"
                                "EndDepth=-1\r\n";

// While a run is recorded the bar keeps the end depth in the run's header
// file. The header is what makes the run readable: after a power cut it must
// be on the disk whole, never empty, and at most about a second behind.
class RecordingHeaderTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        SetDiskFlushObserver({});
        theApp.pStateFlags->recording = false;
        MainWindowTest::TearDown();
    }

    // The header as the disk holds it each time its folder was flushed, which
    // makes the last rename durable: what a power cut right after would leave.
    struct Durable
    {
        std::string text;
    };
};

TEST_F(RecordingHeaderTest, TheEndDepthIsWrittenAtMostOnceASecondAndEachWriteIsFlushed)
{
    CZEV_Dlg& window = OpenWindow();
    auto& bar = *dynamic_cast<CPowerDlg*>(window.power);
    const std::string header = Path("run.hed");
    WriteFile(header, kHeader);
    const std::string folder = std::filesystem::path(header).parent_path().string();

    std::mutex mutex;
    std::vector<Durable> durable;
    SetDiskFlushObserver([&](const std::string& path) {
        if (path != folder) {
            return;
        }
        std::lock_guard lock(mutex);
        durable.push_back({ReadFile(header)});
    });

    UpdatePaths([&](PathSettings& paths) { paths.headerPath = header; });
    AppStateFlags& flags = *theApp.pStateFlags;
    flags.recording = true;
    flags.recordingSuspended = false;
    flags.logPrepared = true;

    // The sonde moves a centimetre at every tick; every version of the file
    // is noted as the ticks go.
    constexpr std::uint64_t kTicks = 35;
    const std::uint64_t first = bar.TickCount();
    std::uint64_t seenTick = first;
    std::vector<int> depthMmAtTick;
    std::set<std::tuple<std::uintmax_t, std::int64_t, std::uintmax_t>> versions;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] {
        const FileStamp stamp = StampOf(header);
        versions.insert({stamp.inode, stamp.modifiedNs, stamp.size});
        if (bar.TickCount() != seenTick) {
            seenTick = bar.TickCount();
            UpdateAcqState([&](AcquisitionState& block) {
                block.liveDepth += 0.01;
                depthMmAtTick.push_back(static_cast<int>(block.liveDepth * 1000 + 0.5));
            });
        }
        return bar.TickCount() >= first + kTicks;
    }));
    flags.recording = false;
    const auto elapsed = std::chrono::steady_clock::now() - started;

    // Ticks come 100 ms apart at the least: 35 of them take 3.3 s or more,
    // however busy the machine. Writes a second apart fit one more than the
    // whole seconds that went by; a rewrite at every tick does not.
    const std::size_t rewrites = versions.size() - 1;
    const auto wholeSeconds =
        static_cast<std::size_t>(std::chrono::floor<std::chrono::seconds>(elapsed).count());
    EXPECT_GE(rewrites, 2u) << "the end depth follows the sonde";
    EXPECT_LE(rewrites, wholeSeconds + 1) << "the header is rewritten at every tick";
    std::lock_guard lock(mutex);
    ASSERT_EQ(durable.size(), rewrites) << "a rewrite that a power cut could lose";
    for (const Durable& state : durable) {
        EXPECT_NE(state.text.find("LogName=Well 7\r\n"), std::string::npos) << state.text;
        EXPECT_NE(state.text.find("Startdepth=0\r\n"), std::string::npos) << state.text;
    }
    // The last durable end depth is one the sonde had at most a second and a
    // tick before the end.
    const int endDepth = CIni(header, 0).GetInt(std::string("WellInfo"), "EndDepth", -1);
    ASSERT_GE(depthMmAtTick.size(), 12u);
    EXPECT_GE(endDepth, depthMmAtTick[depthMmAtTick.size() - 12]);
    EXPECT_NE(durable.back().text.find("EndDepth=" + std::to_string(endDepth) + "\r\n"), std::string::npos);
}

} // namespace
