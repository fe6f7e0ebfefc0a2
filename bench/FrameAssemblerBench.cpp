// Throughput of frame reassembly in MB/s of logger bytes: the assembler alone
// and with the dispatch by length, fed in the receive loop's 24-byte reads and
// in large reads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "../tests/link/LoggerFrames.h"
#include "link/FrameAssembler.h"
#include "link/FrameDispatcher.h"
#include "stream/RecordDecoder.h"

namespace {

using namespace logger_frames;

// About 1 MB of a logging run: spectrum frames of two blocks, each followed by
// a depth frame, and a status frame now and then.
const Bytes& LoggingRun()
{
    static const Bytes stream = [] {
        Bytes s;
        auto add = [&s](const Bytes& f) { s.insert(s.end(), f.begin(), f.end()); };
        for (int i = 0; s.size() < (1u << 20); ++i) {
            add(Frame(SpectrumRecordBytes(static_cast<std::uint8_t>(i), 2), static_cast<std::uint8_t>(i)));
            add(Frame(DepthRecordBytes(static_cast<std::uint8_t>(i))));
            if (i % 8 == 0) {
                add(Frame(StatusRecordBytes(static_cast<std::uint8_t>(i))));
            }
        }
        return s;
    }();
    return stream;
}

struct CountingSink : FrameSink
{
    std::size_t records = 0;
    void OnFrame(std::span<const std::uint8_t> record) override { records += record.size(); }
};

struct CountingDecoder : RecordDecoder
{
    std::size_t calls = 0;
    bool DecodeStatusFrame(std::span<const std::uint8_t>) override { return ++calls != 0; }
    bool DecodeDepthFrame(std::span<const std::uint8_t>) override { return ++calls != 0; }
    bool DecodeSpectrumFrame(std::span<const std::uint8_t>) override { return ++calls != 0; }
};

void FeedInChunks(FrameAssembler& assembler, const Bytes& stream, std::size_t chunk)
{
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
        assembler.Feed(std::span(stream).subspan(at, std::min(chunk, stream.size() - at)));
    }
}

void BM_AssembleFrames(benchmark::State& state)
{
    const Bytes& stream = LoggingRun();
    const auto chunk = static_cast<std::size_t>(state.range(0));
    CountingSink sink;
    FrameAssembler assembler(sink);
    for (auto _ : state) {
        FeedInChunks(assembler, stream, chunk);
        benchmark::DoNotOptimize(sink.records);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_AssembleFrames)->Arg(24)->Arg(4096);

void BM_AssembleAndDispatch(benchmark::State& state)
{
    const Bytes& stream = LoggingRun();
    CountingDecoder decoder;
    FrameDispatcher dispatcher(decoder);
    FrameAssembler assembler(dispatcher);
    for (auto _ : state) {
        FeedInChunks(assembler, stream, 24);
        benchmark::DoNotOptimize(decoder.calls);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_AssembleAndDispatch);

} // namespace
