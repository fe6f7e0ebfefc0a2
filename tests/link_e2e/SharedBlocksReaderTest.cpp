// The windows' side of the shared blocks while the receive thread decodes the
// emulator's stream: the GUI thread takes snapshots in a loop as the panels
// will, replaces the tables the decoders read as the settings and the setup
// pages will, and gets every displayed sample as a copy of its own. The
// thread-checked build runs this too: any unguarded access is a report.
#include "LinkFixture.h"

#include <memory>
#include <mutex>
#include <vector>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/GuiCallQueue.h"
#include "settings/Palettes.h"
#include "settings/SettingsGlobals.h"
#include "stream/AcquisitionDisplay.h"

namespace {

// What reached the GUI thread; touched on the GUI thread only.
struct GuiSide
{
    std::vector<DisplayedSamplePtr> samples;
};

// Hands each sample to the GUI thread, as the main window does.
class PostingDisplay : public AcquisitionDisplay
{
public:
    explicit PostingDisplay(std::shared_ptr<GuiSide> gui) : gui_(std::move(gui)) {}

    void DisplayAcquiredSample(DisplayedSamplePtr sample) override
    {
        PostToGuiThread([gui = gui_, sample = std::move(sample)] { gui->samples.push_back(sample); });
    }
    void RefreshPowerPanel(int) override {}
    void ShowAlert(int) override {}
    void RecordingFailed(const std::string&) override {}

private:
    std::shared_ptr<GuiSide> gui_;
};

std::vector<std::uint8_t> EhtTablesOf(std::uint8_t value)
{
    return std::vector<std::uint8_t>(static_cast<std::size_t>(kEhtTables) * kEhtTableSize, value);
}

class SharedBlocksReader : public LinkTest
{
protected:
    // The EHT value follows the offset tables.
    void ConnectWithPostingDisplay()
    {
        g_settings.autoTempOn = 1;
        usb.decoder = &stream;
        InstallEmulator();
        ConnectLink();
    }

    // One round of what the windows do while frames arrive.
    void ReadAndReplaceAsTheWindowsDo(int round)
    {
        // The depth panel and the probe-control bar read these.
        [[maybe_unused]] const AcquisitionState state = SnapshotAcqState();
        [[maybe_unused]] const SampleBlock sample = SnapshotSample();
        const LoggerReadback readback = SnapshotReadback();
        if (readback.newSpectrumFrame) {
            EXPECT_EQ(readback.spectrumBytes, 512);
        }
        EXPECT_EQ(SnapshotParams().recordingMode, RecModeTime);

        SondeTable sondes = SnapshotSondes();
        sondes.currentIndex = round % kSondeSlots;
        sondes.useRangCoef = round % 2;
        sondes.rangeCoef = {0.0, 1.0, 0.0, 0.0};
        ReplaceSondeTable(sondes);
        EXPECT_EQ(CurrentSondeIndex(), round % kSondeSlots);
        ReplaceEhtOffsets(EhtTablesOf(static_cast<std::uint8_t>(100 + round % 50)));
        ReplacePalettes(SnapshotPalettes());
    }

    std::shared_ptr<GuiSide> gui = std::make_shared<GuiSide>();
    PostingDisplay display{gui};
    CToolsStream stream{ToolsStreamSinks{&display, &usb, nullptr, nullptr}};
};

TEST_F(SharedBlocksReader, PanelsReadSnapshotsWhileTheReceiveThreadDecodes)
{
    ConnectWithPostingDisplay();
    StartTimeModeStream();
    int round = 0;
    ASSERT_TRUE(WaitFor([&] {
        ReadAndReplaceAsTheWindowsDo(++round);
        return gui->samples.size() >= 4;
    }));

    // Each sample kept its own frame's spectrum, though the shared buffers
    // have since taken the next frames.
    const auto& samples = gui->samples;
    for (const auto& sample : samples) {
        ASSERT_EQ(sample->block1.size(), kDisplayedBlockBytes);
        EXPECT_GT(ReadSpectrumBlockHeader(sample->block1).totalCounts, 0u);
    }
    EXPECT_NE(samples.front()->block1, samples.back()->block1)
        << "counting noise differs from frame to frame";

    // The decoder takes the EHT value from the tables as last replaced.
    ReplaceEhtOffsets(EhtTablesOf(77));
    EXPECT_TRUE(WaitFor([] { return SnapshotParams().ehtValue == 77; }));
}

} // namespace
