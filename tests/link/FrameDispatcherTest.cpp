/*
 * Checks that a finished record is routed to one of three decoders by its length, and that
 * dispatching it updates theApp.link and the status bar. DecoderCalls and PaneTexts are recording
 * receivers, so the tests read back which decoder ran and what text was shown. Some tests hand
 * records straight to FrameDispatcher; others feed raw frames through FrameAssembler, which passes
 * its results to the dispatcher. The link state and g_settings are globals shared between tests,
 * so they are set before use.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "LoggerFrames.h"
#include "app/ZEV.h"
#include "link/FrameAssembler.h"
#include "link/FrameDispatcher.h"
#include "link/LinkStatusBar.h"
#include "settings/Preferences.h"
#include "settings/SettingsGlobals.h"
#include "settings/SettingsTestSupport.h"
#include "stream/RecordDecoder.h"

namespace {

struct DecoderCalls : RecordDecoder
{
    std::vector<std::pair<char, std::size_t>> calls;
    bool DecodeStatusFrame(std::span<const std::uint8_t> r) override { return Note('s', r); }
    bool DecodeDepthFrame(std::span<const std::uint8_t> r) override { return Note('d', r); }
    bool DecodeSpectrumFrame(std::span<const std::uint8_t> r) override { return Note('p', r); }
    bool Note(char kind, std::span<const std::uint8_t> r)
    {
        calls.emplace_back(kind, r.size());
        return true;
    }
};

struct PaneTexts : LinkStatusBar
{
    std::map<int, std::string> panes;
    // Keeps just the latest text of each part, so a test sees what the bar shows after the last
    // dispatch. A part never written has no entry, which lets panes.empty() prove silence.
    void SetPaneText(int part, const std::string& text) override { panes[part] = text; }
};

class DispatchTest : public testing::Test
{
protected:
    // theApp outlives each test. Without this reset frameCount would carry over, and the absolute
    // counts expected below would depend on test order.
    void SetUp() override
    {
        theApp.link.frameCount = 0;
        theApp.link.linkState = 0;
        theApp.link.frameReceived = false;
        theApp.link.exitRequested = false;
    }
    DecoderCalls decoder;
    PaneTexts bar;
};

TEST_F(DispatchTest, RoutesByLengthSetsLinkStateCountsAndShowsSize)
{
    struct Row
    {
        std::size_t length;
        char decoder; // 0: none
        int linkState;
    };
    // Spectrum lengths are 27 + 512 per block: 539 is one block and 3099 is six, the longest
    // accepted. 3611 would be seven blocks, and 17 and 538 miss a valid length by one byte, so
    // these reach no decoder and give state 4.
    const Row rows[] = {{20, 's', 16}, {16, 'd', 32}, {27, 'p', 255}, {539, 'p', 255}, {3099, 'p', 255},
                        {23, 0, 4},    {2, 0, 4},     {3611, 0, 4},   {17, 0, 4},      {538, 0, 4}};
    FrameDispatcher dispatcher(decoder, &bar);
    int count = 0;
    for (const Row& row : rows) {
        decoder.calls.clear();
        // Cleared for each row, so the check at the end proves that this dispatch set it, even
        // when no decoder took the record.
        theApp.link.frameReceived = false;
        std::vector<std::uint8_t> record(row.length, 0);
        dispatcher.DispatchFrame(record);
        ++count;
        EXPECT_EQ(theApp.link.linkState, row.linkState) << row.length;
        if (row.decoder == 0) {
            EXPECT_TRUE(decoder.calls.empty()) << row.length;
        } else {
            EXPECT_EQ(decoder.calls, (std::vector<std::pair<char, std::size_t>>{{row.decoder, row.length}}));
        }
        EXPECT_EQ(theApp.link.frameCount, count);
        EXPECT_EQ(bar.panes[2], "Packet size " + std::to_string(row.length) + " Bytes");
        EXPECT_EQ(bar.panes[3], std::to_string(count));
        EXPECT_TRUE(theApp.link.frameReceived);
    }
}

TEST_F(DispatchTest, NoStatusTextsOnceExitIsRequested)
{
    FrameDispatcher dispatcher(decoder, &bar);
    theApp.link.exitRequested = true;
    std::vector<std::uint8_t> record(20, 0);
    dispatcher.DispatchFrame(record);
    EXPECT_TRUE(bar.panes.empty());
    EXPECT_EQ(decoder.calls.size(), 1u);
    theApp.link.exitRequested = false;
}

TEST_F(DispatchTest, AssembledStreamReachesTheDecoders)
{
    FrameDispatcher dispatcher(decoder, &bar);
    FrameAssembler assembler(dispatcher);
    assembler.Feed(logger_frames::MixedStream());
    const std::vector<std::pair<char, std::size_t>> expected{{'s', 20}, {'d', 16}, {'p', 539}, {'d', 16},
                                                             {'p', 27}, {'s', 20}, {'p', 1051}};
    EXPECT_EQ(decoder.calls, expected);
    EXPECT_EQ(theApp.link.frameCount, 8); // the frame of foreign length is counted too
    EXPECT_EQ(bar.panes[2], "Packet size 1051 Bytes");
}

class HeaderDebugLine : public SettingsFolderTest
{
};

// The counter is logged in hex, 0x0B as "Bh", and the total in decimal: 7 header bytes + 18 record
// bytes + 3 for sum and end byte = 28.
TEST_F(HeaderDebugLine, EachHeaderGoesToTheDebugLogWhileItIsOn)
{
    DecoderCalls decoder;
    FrameDispatcher dispatcher(decoder);
    FrameAssembler assembler(dispatcher);
    g_settings.debugFile = false;
    assembler.Feed(logger_frames::Frame(logger_frames::StatusRecordBytes(1), 0x0B));
    EXPECT_FALSE(std::filesystem::exists(Path(kDebugLogFileName)));
    g_settings.debugFile = true;
    assembler.Feed(logger_frames::Frame(logger_frames::StatusRecordBytes(1), 0x0B));
    g_settings.debugFile = false;
    EXPECT_NE(
        ReadFile(Path(kDebugLogFileName)).find("USB::SearchTrameHeader. Counter : Bh Total Lenght :28  "),
        std::string::npos);
}

} // namespace
