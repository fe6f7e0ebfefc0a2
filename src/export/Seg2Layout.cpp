#include "export/Seg2Layout.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::uint16_t kFileBlockId = 0x3A55;
constexpr std::uint16_t kTraceBlockId = 0x4422;
constexpr std::uint16_t kRevision = 1;
constexpr std::uint8_t kFloat32Code = 4;
constexpr std::size_t kMaxStringText = 0xFFFF - 3;

void PutU16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// The list of strings ends at a zero length, so at least two zero bytes
// follow it; a longer list grows the block by whole 4-byte words, keeping
// the samples behind it aligned.
std::size_t FileStringRoom(std::size_t stringBytes)
{
    const std::size_t needed = (stringBytes + 2 + 3) / 4 * 4;
    return std::max(kSeg2FileStringRoom, needed);
}

void PadTo(std::string& out, std::size_t start, std::size_t size)
{
    out.append(start + size - out.size(), '\0');
}

} // namespace

std::string Seg2String(std::string_view text)
{
    text = text.substr(0, kMaxStringText);
    std::string out;
    PutU16(out, static_cast<std::uint16_t>(text.size() + 3));
    out.append(text);
    out.push_back('\0');
    return out;
}

std::size_t Seg2FileDescriptorBytes(std::size_t traceCount, std::size_t stringBytes)
{
    return kSeg2FixedHeadBytes + 4 * traceCount + FileStringRoom(stringBytes);
}

std::string Seg2FileDescriptor(std::span<const std::uint32_t> traceBytes, std::string_view strings)
{
    const std::size_t count = std::min(traceBytes.size(), kSeg2MaxTraces);
    const std::size_t size = Seg2FileDescriptorBytes(count, strings.size());
    std::string out;
    out.reserve(size);
    PutU16(out, kFileBlockId);
    PutU16(out, kRevision);
    PutU16(out, static_cast<std::uint16_t>(4 * count));
    PutU16(out, static_cast<std::uint16_t>(count));
    out += '\x01';         // string terminator: one byte,
    out.append(2, '\0');   // a zero
    out += '\x02';         // line terminator: two bytes,
    out += "\r\n";         // CR LF
    out.append(2, '\xFF'); // reserved, as every file of ours has them
    PadTo(out, 0, kSeg2FixedHeadBytes);
    std::uint32_t pointer = static_cast<std::uint32_t>(size);
    for (std::size_t i = 0; i < count; ++i) {
        PutU32(out, pointer);
        pointer += traceBytes[i];
    }
    out.append(strings);
    PadTo(out, 0, size);
    return out;
}

std::size_t Seg2TraceBytes(std::size_t samples)
{
    return kSeg2TraceDescriptorBytes + 4 * samples;
}

void AppendSeg2Trace(std::string& out, std::string_view strings, std::span<const float> samples)
{
    // The pointers were laid out for blocks of this one size.
    strings = strings.substr(0, kSeg2TraceDescriptorBytes - kSeg2FixedHeadBytes - 2);
    const std::size_t start = out.size();
    PutU16(out, kTraceBlockId);
    PutU16(out, static_cast<std::uint16_t>(kSeg2TraceDescriptorBytes));
    PutU32(out, static_cast<std::uint32_t>(4 * samples.size()));
    PutU32(out, static_cast<std::uint32_t>(samples.size()));
    out.push_back(static_cast<char>(kFloat32Code));
    PadTo(out, start, kSeg2FixedHeadBytes);
    out.append(strings);
    PadTo(out, start, kSeg2TraceDescriptorBytes);
    // The samples in one piece rather than byte by byte: most of a trace.
    const std::size_t first = out.size();
    out.resize(first + 4 * samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto bits = std::bit_cast<std::uint32_t>(samples[i]);
        for (std::size_t b = 0; b < 4; ++b) {
            out[first + 4 * i + b] = static_cast<char>((bits >> (8 * b)) & 0xFF);
        }
    }
}
