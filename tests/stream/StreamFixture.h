/*
 * Gives the stream tests their input, their listeners and a clean start. Free functions build
 * logger frames and run file records as bytes with valid sums, and a test damages them afterwards
 * if it needs to. RecordingSinks stands in for the display, the command sender, the notifications
 * and the header writer, and keeps what it is told. StreamTest resets the process-wide state
 * before each test, since it would otherwise carry over, and points the paths at a folder of the
 * test's own.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/ZEV.h"
#include "settings/SettingsGlobals.h"
#include "stream/AcquisitionDisplay.h"
#include "stream/CommandSender.h"
#include "stream/DataRecord.h"
#include "stream/HeaderPatchSink.h"
#include "stream/NotificationSink.h"
#include "stream/RunFileReader.h"
#include "stream/ToolsStream.h"

using Bytes = std::vector<std::uint8_t>;

// Stores the low n bytes of v, lowest first, so 1000 with n = 2 becomes E8 03. The buffer does not
// grow: at + n must lie within it, and n may be 4 at most. Signed values are cast by the caller
// and keep their two's complement bits.
inline void PutLE(Bytes& b, std::size_t at, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) {
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// Adds the bytes from the first index up to but not including the last; the result wraps at 65536.
inline std::uint16_t Sum16(const Bytes& b, std::size_t from, std::size_t to)
{
    std::uint32_t s = 0;
    for (std::size_t i = from; i < to; ++i) {
        s += b[i];
    }
    return static_cast<std::uint16_t>(s);
}

// Logger records with their sums, as the frame reassembly hands them over.
inline Bytes StatusRecord(std::uint8_t status, std::int32_t counter = 0, std::int16_t speed = 0)
{
    Bytes r(20, 0);
    r[0] = status;
    PutLE(r, 10, static_cast<std::uint32_t>(counter), 4);
    PutLE(r, 14, static_cast<std::uint16_t>(speed), 2);
    r[16] = 98;
    r[17] = 120;
    // The sum covers bytes 0 to 17 and has to be taken after they are all set.
    PutLE(r, 18, Sum16(r, 0, 18), 2);
    return r;
}

// For a test that changes a status record and still wants it accepted. The sum's own bytes are
// outside the summed range, so calling it twice does no harm.
inline void ResumStatus(Bytes& r)
{
    PutLE(r, 18, Sum16(r, 0, 18), 2);
}

inline Bytes DepthRecord(std::uint8_t status, std::int32_t counter, std::int16_t speed,
                         std::uint8_t frameStatus = 1)
{
    Bytes r(16, 0);
    r[0] = status;
    r[1] = 20;
    r[2] = 30;
    PutLE(r, 3, 10, 2);
    PutLE(r, 5, static_cast<std::uint32_t>(counter), 4);
    PutLE(r, 9, static_cast<std::uint16_t>(speed), 2);
    r[11] = 97;
    r[12] = 110;
    r[13] = frameStatus;
    PutLE(r, 14, Sum16(r, 0, 14), 2);
    return r;
}

struct SpectrumFrameSpec
{
    std::uint8_t status = 12;
    std::int32_t counter = 0;
    std::int16_t speed = 0;
    std::uint8_t stepCm = 10;
    std::uint8_t stepsCrossed = 0;
    std::uint16_t nGamma = 321;
    std::uint8_t hv = 120;
    std::uint8_t mode = 1; // 1: 512-byte block, 2: 1024, other: none
    std::uint8_t frameStatus = 1;
    Bytes block; // empty: a block with a recognisable fill
};

inline Bytes SampleBlock512(std::uint16_t seed = 7)
{
    Bytes b(512, 0);
    PutLE(b, 0, 1000, 2);
    // A fixed total, not the sum of the channels, which is 32875 with the default seed.
    PutLE(b, 2, 4321, 4);
    b[6] = 0x50;
    for (std::size_t ch = 0; ch < 250; ++ch) {
        // Channel values count up from the seed, 7 to 256 by default, so a shifted or foreign
        // block is noticed.
        PutLE(b, 12 + 2 * ch, static_cast<std::uint16_t>(seed + ch), 2);
    }
    return b;
}

// One run data record as the writer stores it; a two-block record carries
// the sample block padded with 0x11.
inline Bytes RunRecordBytes(std::int32_t depthMm, std::uint8_t code, std::uint32_t elapsedMs = 1000,
                            std::uint16_t seed = 7)
{
    DataRecord r;
    r.depthMm = depthMm;
    r.speed100 = -250;
    r.elapsedMs = elapsedMs;
    // The cast wraps for depths from 655360 mm on, which long runs in the tests reach.
    r.nGamma = static_cast<std::uint16_t>(depthMm / 10);
    r.spectrumCode = code;
    Bytes block = SampleBlock512(seed);
    // Long enough for the larger block size. The same bytes are passed as first and second block,
    // so both blocks of a code 10 record are equal.
    block.resize(1024, 0x11);
    Bytes out(kMaxRecordBytes);
    // The buffer starts at the largest record size, since the encoder writes into it, and is then
    // cut to the length it returns, such as 28 for code 0.
    out.resize(EncodeDataRecord(r, block, block, out));
    return out;
}

inline Bytes SpectrumRecord(const SpectrumFrameSpec& s)
{
    const std::size_t blockBytes = s.mode == 1 ? 512 : s.mode == 2 ? 1024 : 0;
    Bytes block = s.block;
    if (block.empty() && blockBytes == 512) {
        block = SampleBlock512();
    }
    // Cuts or pads the given block to the length the mode asks for. Only mode 1 gets the sample
    // fill when no block is given; in mode 2 an empty block becomes 1024 zeros. The finished frame
    // has 539, 1051 or, without a block, 27 bytes.
    block.resize(blockBytes, 0);
    Bytes r(22, 0);
    r[0] = s.status;
    r[1] = 20;
    r[2] = 30;
    r[3] = s.stepCm;
    r[4] = s.stepsCrossed;
    PutLE(r, 5, static_cast<std::uint32_t>(s.counter), 4);
    PutLE(r, 9, static_cast<std::uint16_t>(s.speed), 2);
    r[11] = 95;
    r[12] = 105;
    PutLE(r, 13, s.nGamma, 2);
    r[18] = s.hv;
    r[19] = 20;
    r[20] = 12;
    r[21] = s.mode;
    r.insert(r.end(), block.begin(), block.end());
    r.push_back(0);
    r.push_back(0);
    r.push_back(s.frameStatus);
    const std::uint16_t sum = Sum16(r, 0, r.size());
    r.push_back(static_cast<std::uint8_t>(sum));
    r.push_back(static_cast<std::uint8_t>(sum >> 8));
    return r;
}

// Everything the decoders call out to, recorded.
struct RecordingSinks : AcquisitionDisplay, CommandSender, NotificationSink, HeaderPatchSink
{
    struct Shown
    {
        double depth;
        Bytes buffer1Head;
    };
    std::vector<Shown> shown;
    std::vector<DisplayedSamplePtr> kept; // every sample as handed over
    std::vector<int> refreshes;
    std::vector<int> alerts;
    std::vector<std::string> failures;
    std::vector<std::pair<HWND, int>> posts;
    std::vector<std::pair<std::string, std::int32_t>> startDepths;
    int cmd1 = 0;
    int cmd9 = 0;
    bool pending = false;

    void DisplayAcquiredSample(DisplayedSamplePtr sample) override
    {
        // The head must be copied before the next line moves the sample away. The first block
        // needs at least 16 bytes.
        shown.push_back({sample->depth, Bytes(sample->block1.begin(), sample->block1.begin() + 16)});
        kept.push_back(std::move(sample));
    }
    void RefreshPowerPanel(int event) override { refreshes.push_back(event); }
    void ShowAlert(int code) override { alerts.push_back(code); }
    void RecordingFailed(const std::string& message) override { failures.push_back(message); }
    void SendCmd1() override { ++cmd1; }
    void SendCmd9() override { ++cmd9; }
    bool CommandPending() const override { return pending; }
    void Post(HWND target, int id) override { posts.emplace_back(target, id); }
    void WriteStartDepth(const std::string& path, std::int32_t mm) override
    {
        startDepths.emplace_back(path, mm);
    }

    // Hands out four pointers to this one object, one for each interface, so it must outlive the
    // stream built with them. As class members, the sinks therefore belong before the stream.
    ToolsStreamSinks All() { return {this, this, this, this}; }
    std::vector<double> ShownDepths() const
    {
        std::vector<double> d;
        for (const auto& s : shown) {
            d.push_back(s.depth);
        }
        return d;
    }
    int PostsOf(int id) const
    {
        int n = 0;
        for (const auto& p : posts) {
            n += p.second == id;
        }
        return n;
    }
};

// Puts theApp and the run-state globals back to their start values and gives
// each test its own folder for run files.
class StreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        theApp.pDataFile->Close();
        theApp.ResetToStartValues();
        ResetRunGlobals();
        ResetSettingsGlobals();
        // The two handles are mere numbers, different so that a test can tell from the posts which
        // window was meant.
        g_published.hwndCommPage = 71;
        g_published.hwndPowerPanel = 72;
        // 1 count per cm: a counter of 100 is one metre.
        UpdateParams([&](AcquisitionParams& block) {
            block.countsPerCm = 1.0;
            block.pulsResolution = 1000;
        });
        UpdateParams(
            [](AcquisitionParams& block) { block.pulleysCircumference = 5000; }); // speed = count / 100 m/min

        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps apart runs of the same test from other build
        // folders on the same machine.
        folder =
            std::filesystem::temp_directory_path() / ("zev_stream_" + std::string(info->test_suite_name()) +
                                                      "_" + info->name() + "_" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same process id may have left, so the run file
        // is absent when a test starts.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        dataPath = (folder / "run.qvd").string();
        UpdatePaths([&](PathSettings& paths) {
            paths.dataPath = dataPath;
            paths.headerPath = (folder / "run.hed").string();
        });
    }

    void TearDown() override
    {
        // Closing comes first, so no recording still has its file open when the folder goes.
        theApp.pDataFile->Close();
        std::filesystem::remove_all(folder);
    }

    // Starts a recording the way the recording control does.
    void StartRecording(bool stacking = false)
    {
        // A failure here ends only this helper, not the calling test, and the lines below are then
        // not reached.
        ASSERT_TRUE(theApp.pDataFile->Open(dataPath, stacking, RunFileWholeRecordsEnd));
        theApp.run.elapsedRef = CZEV_App::SteadyNowNs();
        theApp.run.firstRecordPending = true;
        theApp.pStateFlags->recording = true;
        theApp.pStateFlags->recordingSuspended = false;
    }

    // Writes the run file whole from records or fragments of records.
    bool WriteRunFile(const std::vector<Bytes>& pieces) const
    {
        std::ofstream out(dataPath, std::ios::binary | std::ios::trunc);
        for (const auto& piece : pieces) {
            out.write(reinterpret_cast<const char*>(piece.data()),
                      static_cast<std::streamsize>(piece.size()));
        }
        // Flushing before the answer brings a late write error into the result; the destructor
        // would close the file without reporting it.
        return static_cast<bool>(out.flush());
    }

    // Gives the raw bytes, and an empty vector also when the file cannot be opened.
    Bytes FileBytes() const
    {
        std::ifstream in(dataPath, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path folder;
    std::string dataPath;
};
