// Throughput of the frame decoders in MB/s of logger bytes: spectrum records of
// both block sizes alone, with linearisation, and a whole logging run fed
// through the frame reassembly in the receive loop's 24-byte reads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "app/ZEV.h"
#include "link/FrameAssembler.h"
#include "link/FrameDispatcher.h"
#include "settings/SettingsGlobals.h"
#include "stream/ToolsStream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Adds up the bytes in 32 bits and keeps the low 16, so the result is the sum modulo 65536.
std::uint16_t Sum16(std::span<const std::uint8_t> bytes)
{
    std::uint32_t s = 0;
    for (auto b : bytes) {
        s += b;
    }
    return static_cast<std::uint16_t>(s);
}

// Appends the checksum low byte first. It must be the last step in building a record, since bytes
// changed afterwards would no longer match the sum.
void Seal(Bytes& r)
{
    // Taken before the first push_back, so the checksum doesn't cover its own two bytes.
    const std::uint16_t sum = Sum16(r);
    r.push_back(static_cast<std::uint8_t>(sum));
    r.push_back(static_cast<std::uint8_t>(sum >> 8));
}

// A valid spectrum record of a down run at `counter` cm with plausible counts.
Bytes SpectrumRecord(std::uint8_t mode, std::int32_t counter, std::uint8_t seed)
{
    // With the 22 bytes ahead of the block, 3 after it and the 2 that Seal adds, a record is 539
    // bytes for mode 1 and 1051 for mode 2.
    const std::size_t blockBytes = mode == 2 ? 1024 : 512;
    Bytes r(22 + blockBytes + 3, 0);
    r[0] = 11;
    r[3] = 10;
    r[4] = 1;
    for (int i = 0; i < 4; ++i) {
        // Least significant byte first: 10000 (0x2710) is stored as 10 27 00 00.
        r[5 + i] = static_cast<std::uint8_t>(counter >> (8 * i));
    }
    // Low byte first, 0x01F4 is 500, so the speed is in hundredths of a metre per minute.
    r[9] = 0xF4; // 5 m/min
    r[10] = 0x01;
    r[18] = 120;
    r[21] = mode;
    r[22] = 0xE8;
    r[23] = 0x03;
    // Steps over 16-bit counts and writes only their low bytes; the high ones stay zero, so each
    // count is below 200. With seed 0 in mode 1 the first is 12 * 7 = 84.
    for (std::size_t i = (mode == 2 ? 24 : 12); i < blockBytes; i += 2) {
        r[22 + i] = static_cast<std::uint8_t>((i * 7 + seed) % 200);
    }
    r[r.size() - 1] = 0x01;
    Seal(r);
    return r;
}

// Shares the counter and speed offsets of SpectrumRecord but has no block: 14 bytes, 16 once
// sealed.
Bytes DepthRecord(std::int32_t counter)
{
    Bytes r(14, 0);
    r[0] = 11;
    for (int i = 0; i < 4; ++i) {
        r[5 + i] = static_cast<std::uint8_t>(counter >> (8 * i));
    }
    r[9] = 0xF4;
    r[10] = 0x01;
    r[13] = 0x01;
    Seal(r);
    return r;
}

Bytes Frame(const Bytes& record, std::uint8_t counter)
{
    Bytes out{0x55, 0xAA, 0x5A, 0xA5, counter};
    // The length covers the whole frame: 4 sync bytes, the counter, the length itself, the record
    // and the closing 0x99. A 16-byte depth record gives 24, a 1051-byte spectrum record 1059.
    const auto total = static_cast<std::uint16_t>(7 + record.size() + 1);
    out.push_back(static_cast<std::uint8_t>(total));
    out.push_back(static_cast<std::uint8_t>(total >> 8));
    out.insert(out.end(), record.begin(), record.end());
    out.push_back(0x99);
    return out;
}

// The settings are global, so each benchmark calls this before decoding; the resets come first
// because they would otherwise undo the values set here.
void PrepareDownRun(bool linearise)
{
    theApp.ResetToStartValues();
    ResetSettingsGlobals();
    UpdateParams([&](AcquisitionParams& block) {
        // One count per centimetre lets the record builders pass depths in cm directly as
        // counters.
        block.countsPerCm = 1.0;
        block.pulsResolution = 1000;
        block.pulleysCircumference = 5000;
        block.recordingMode = RecModeDown;
    });
    theApp.link.directionDown = true;
    UpdateSondes([&](SondeTable& block) {
        block.useRangCoef = linearise ? 1 : 0;
        block.rangeCoef = {1.5, 0.98, 0.0001, 0.0};
    });
}

void BM_DecodeSpectrumRecords(benchmark::State& state)
{
    const auto mode = static_cast<std::uint8_t>(state.range(0));
    PrepareDownRun(state.range(1) != 0);
    // Built ahead of the timed loop, so only decoding is measured. Depths run from 10000 to 10630
    // cm, then jump back when the index wraps.
    std::vector<Bytes> records;
    for (int i = 0; i < 64; ++i) {
        records.push_back(SpectrumRecord(mode, 10000 + 10 * i, static_cast<std::uint8_t>(i)));
    }
    CToolsStream stream;
    std::size_t bytes = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const Bytes& r = records[i++ % records.size()];
        stream.DecodeSpectrumFrame(r);
        bytes += r.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_DecodeSpectrumRecords)
    ->ArgNames({"mode", "linearise"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1});

void BM_DecodeDepthRecords(benchmark::State& state)
{
    PrepareDownRun(false);
    std::vector<Bytes> records;
    for (int i = 0; i < 64; ++i) {
        records.push_back(DepthRecord(10000 + i));
    }
    CToolsStream stream;
    std::size_t bytes = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const Bytes& r = records[i++ % records.size()];
        stream.DecodeDepthFrame(r);
        bytes += r.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_DecodeDepthRecords);

// About 1 MB of a down run: a 1024-byte spectrum frame and a depth frame per
// step, through reassembly, dispatch and the decoders.
void BM_AssembleAndDecodeLoggingRun(benchmark::State& state)
{
    PrepareDownRun(true);
    Bytes run;
    // Each step adds 1059 + 24 = 1083 bytes, so the run stops after 969 steps, always on a whole
    // frame. The byte-sized frame counter and seed wrap every 256 steps.
    for (int i = 0; run.size() < (1u << 20); ++i) {
        const Bytes spectrum = Frame(SpectrumRecord(2, 10000 + 10 * i, static_cast<std::uint8_t>(i)),
                                     static_cast<std::uint8_t>(i));
        const Bytes depth = Frame(DepthRecord(10000 + 10 * i + 5), static_cast<std::uint8_t>(i));
        run.insert(run.end(), spectrum.begin(), spectrum.end());
        run.insert(run.end(), depth.begin(), depth.end());
    }
    CToolsStream stream;
    FrameDispatcher dispatcher(stream);
    FrameAssembler assembler(dispatcher);
    for (auto _ : state) {
        // As 1083 is 45 * 24 + 3, frame starts shift by 3 bytes against the reads at each step,
        // which varies where frames are split. The last read has only 3 bytes, hence the min.
        for (std::size_t at = 0; at < run.size(); at += 24) {
            assembler.Feed(std::span(run).subspan(at, std::min<std::size_t>(24, run.size() - at)));
        }
        benchmark::DoNotOptimize(SnapshotAcqState().liveDepth);
    }
    // Counts framing bytes too, unlike the two record benchmarks, which count records alone.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * run.size()));
}
BENCHMARK(BM_AssembleAndDecodeLoggingRun);

} // namespace
