// Fuzz target: any byte stream, cut into chunks in any way, must give the
// same records, each of them whole and with a sum that holds; the records then
// go through the real dispatch and decoders. Nothing may read outside its
// buffer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <span>
#include <vector>

#include "app/ZEV.h"
#include "link/FrameAssembler.h"
#include "link/FrameDispatcher.h"
#include "link/LoggerCommands.h"
#include "link/USB.h"
#include "stream/Checksums.h"
#include "stream/ToolsStream.h"

namespace {

struct Collect : FrameSink
{
    std::vector<std::vector<std::uint8_t>> records;
    void OnFrame(std::span<const std::uint8_t> record) override
    {
        records.emplace_back(record.begin(), record.end());
    }
};

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

void CheckRecord(const std::vector<std::uint8_t>& r)
{
    if (r.size() < 2 || r.size() > FrameAssembler::kMaxPayload) {
        Fail("record size out of range");
    }
    const std::size_t n = r.size() - 2;
    if (SumBytes16(std::span(r).first(n)) != (r[n] | (r[n + 1] << 8))) {
        Fail("record sum does not hold");
    }
    if (r.size() == 16 && !CheckDepthFrameChecksum(r)) {
        Fail("depth record sum");
    }
    if (r.size() == 20 && !CheckStatusFrameChecksum(r)) {
        Fail("status record sum");
    }
}

std::vector<std::vector<std::uint8_t>> Assemble(std::span<const std::uint8_t> stream, std::size_t chunk)
{
    Collect sink;
    FrameAssembler assembler(sink);
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
        assembler.Feed(stream.subspan(at, std::min(chunk, stream.size() - at)));
    }
    return sink.records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    // The first byte picks a chunk size and a recording mode, the rest is the
    // logger's stream.
    const std::size_t chunk = 1 + data[0] % 64;
    const int recordingMode = RecModeUp + (data[0] >> 6);
    const std::span<const std::uint8_t> stream(data + 1, size - 1);

    const auto whole = Assemble(stream, stream.empty() ? 1 : stream.size());
    for (const auto& r : whole) {
        CheckRecord(r);
    }
    if (Assemble(stream, chunk) != whole) {
        Fail("records depend on the chunking");
    }

    std::vector<std::uint8_t> copy(stream.begin(), stream.end());
    if (RepairShortFrame(copy) && !CheckDepthFrameChecksum(copy)) {
        Fail("repaired record with a wrong sum");
    }
    const HeaderMatch m = SearchTrameHeader(stream);
    if (m.found && (m.offset < 7 || m.offset >= stream.size())) {
        Fail("header offset outside the bytes");
    }

    // The same stream through the dispatch into the decoders, with the
    // commands they send going to a link that is not there.
    static CUSB usb;
    static CToolsStream decoders(ToolsStreamSinks{nullptr, &usb, nullptr, nullptr});
    static FrameDispatcher dispatcher(decoders);
    theApp.link.usbAvailable = false;
    {
        const BlocksLock lock;
        AcquisitionParams& params = theApp.Params(lock);
        params.recordingMode = recordingMode;
        params.pulsResolution = 1000;
        params.pulleysCircumference = 5000;
        params.depthInterval = 10;
        params.timeInterval = 1000;
        UpdateEncoderScale(params);
    }
    FrameAssembler assembler(dispatcher);
    assembler.Feed(stream);
    usb.WritePendingCommands([](std::span<const std::uint8_t>) { return 0; });
    return 0;
}
