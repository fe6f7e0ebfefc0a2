#pragma once
#include <QSlider>
#include <filesystem>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "app/SharedBlocks.h"
#include "platform/FileChooserRecorder.h"
#include "platform/WorkerThread.h"
#include "resources/Menus.h"
#include "resources/ProbeControlIds.h"
#include "stream/DataRecord.h"
#include "support/ConditionWait.h"
#include "support/RunHeaderFixture.h"
#include "ui/probebar/PowerDlg.h"

// Depth of record `index` of a written run, in mm: 10 m, then 10 cm apart.
inline std::int32_t ReplayDepthMm(int index)
{
    return 10000 + 100 * index;
}

// What the displays show of that record: its depth less the gamma offset.
inline double ShownReplayDepth(int index)
{
    return ReplayDepthMm(index) / 1000.0 - 1.8;
}

// A header with what a replay reads: step, log mode, scale and start depth.
inline std::string ReplayHeaderText(const std::string& step, int logMode = 11)
{
    return RunHeaderFixture{.logMode = logMode, .step = step, .wellName = "Replay well"}.Text();
}

// `count` records as the record writer stores them, each with a 512-byte
// spectrum block whose first bytes carry its index.
inline std::string ReplayRecords(int count)
{
    std::string bytes;
    std::vector<std::uint8_t> block(512, 0);
    std::vector<std::uint8_t> out(kMaxRecordBytes);
    for (int i = 0; i < count; ++i) {
        DataRecord record;
        record.depthMm = ReplayDepthMm(i);
        record.elapsedMs = static_cast<std::uint32_t>(i * 100);
        record.nGamma = static_cast<std::uint16_t>(i);
        record.spectrumCode = 1;
        block[0] = 0xE8; // 1000 ms of counting
        block[1] = 0x03;
        block[2] = static_cast<std::uint8_t>(i);
        const std::size_t length = EncodeDataRecord(record, block, {}, out);
        bytes.append(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length));
    }
    return bytes;
}

// The main window with a run opened for replay through "&Open", the probe
// bar's transport and every depth the displays show, in order.
class ReplayTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ResetRunGlobals();
        theApp.pStateFlags->playerMode = false;
        theApp.pStateFlags->playerAtEnd = false;
    }
    void TearDown() override
    {
        if (window_) {
            Bar().OnBnClickedStop();
            WaitPlayerEnded();
        }
        MainWindowTest::TearDown();
    }

    std::string WriteRun(const std::string& name, const std::string& records, const std::string& header)
    {
        const std::string run = Path("Runs/" + name + ".qvd");
        WriteFile(run, records);
        WriteFile(Path("Runs/" + name + ".hed"), header);
        return run;
    }

    // Opens the run; the depths shown from then on are kept in `shown_`.
    CZEV_Dlg& OpenRun(const std::string& run)
    {
        CZEV_Dlg& window = window_ ? *window_ : OpenWindow();
        window.onSampleShown = [this](const CZEV_Dlg::ShownSamples& samples) {
            shown_.push_back(samples.lastDepth);
        };
        choosers_.Choose(run);
        window.OnCommand(MenuId::Open, 0);
        return window;
    }

    // Copies the demo run that the build records from the emulator (in the
    // build folder above the test programs) into the program folder, and
    // gives the path of its run data file there.
    std::string CopyDemoRun()
    {
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
        const std::string recorded = (program.parent_path().parent_path() / "Demo" / "demo_zev").string();
        std::filesystem::create_directories(Path("Demo"));
        for (const std::string ext : {".qvd", ".hed"}) {
            std::error_code error;
            std::filesystem::copy_file(recorded + ext, Path("Demo/demo_zev" + ext), error);
            EXPECT_FALSE(error) << recorded + ext << ": " << error.message();
        }
        return Path("Demo/demo_zev.qvd");
    }

    CPowerDlg& Bar() { return *dynamic_cast<CPowerDlg*>(window_->power); }

    // Moves the speed slider as the operator does.
    void MoveSlider(QAbstractSlider::SliderAction action)
    {
        auto* slider = qobject_cast<QSlider*>(Bar().GetDlgItem(ProbeControlId::PlayerSpeed));
        ASSERT_NE(slider, nullptr);
        slider->triggerAction(action);
    }

    void SetScale(int vScale)
    {
        UpdateParams([&](AcquisitionParams& block) { block.vScale = vScale; });
    }

    bool WaitPlayerEnded()
    {
        return WaitFor([this] {
            const auto player = Bar().Player();
            return !player || player->HasEnded();
        });
    }

    bool WaitShown(std::size_t count)
    {
        return WaitFor([&] { return shown_.size() >= count; });
    }

    // The depths that records first..last (inclusive) show.
    static std::vector<double> Depths(int first, int last)
    {
        std::vector<double> depths;
        for (int i = first; i <= last; ++i) {
            depths.push_back(ShownReplayDepth(i));
        }
        return depths;
    }

    FileChooserRecorder choosers_;
    std::vector<double> shown_;
};
