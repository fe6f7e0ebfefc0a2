/*
 * Parses a SEG-2 file held in memory into plain strings and float samples that tests can compare.
 * Read takes the file descriptor first, because the trace pointers and the string terminator found
 * there are needed to read the traces. Each parsing step returns an empty string on success or the
 * reason for refusing, and the first reason ends the reading and lands in File::error. The result
 * holds copies, so the input bytes need to live only as long as the call.
 */
#pragma once
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A SEG-2 reader written from the published standard (revision 1), not from
// our writer: it follows the trace pointers and the string lengths, and
// refuses what the standard does not allow.
namespace seg2_reference {

struct Trace
{
    std::uint16_t blockSize = 0;
    std::uint32_t dataBytes = 0;
    std::uint32_t samples = 0;
    std::uint8_t formatCode = 0;
    std::vector<std::string> strings;
    std::vector<float> values;
};

struct File
{
    std::string error; // empty when the file follows the standard
    std::uint16_t revision = 0;
    std::uint16_t pointerBlockBytes = 0;
    std::vector<std::uint32_t> pointers;
    std::string stringTerminator;
    std::string lineTerminator;
    std::vector<std::string> strings;
    std::vector<Trace> traces;
};

// The value of a "KEYWORD value" string, or "?" when the keyword is missing.
inline std::string ValueOf(const std::vector<std::string>& strings, std::string_view keyword)
{
    for (const std::string& s : strings) {
        // The blank after the keyword must match too, so NOTE does not find a string that begins
        // with NOTES. The size test comes first to keep s[keyword.size()] on a real character. The
        // first match wins.
        if (s.size() > keyword.size() && s.compare(0, keyword.size(), keyword) == 0 &&
            s[keyword.size()] == ' ') {
            return s.substr(keyword.size() + 1);
        }
    }
    return "?";
}

class Reader
{
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : b(bytes) {}

    File Read()
    {
        File file;
        file.error = ReadFileDescriptor(file);
        for (std::size_t i = 0; file.error.empty() && i < file.pointers.size(); ++i) {
            Trace trace;
            file.error = ReadTrace(file.pointers[i], file, trace);
            // A trace that was refused is still appended, possibly half filled, so callers check
            // File::error before they use traces.
            file.traces.push_back(trace);
        }
        return file;
    }

private:
    // Subtracting after the first test avoids the wrap-around that at + count could suffer with
    // large offsets from the file.
    bool Has(std::size_t at, std::size_t count) const { return at <= b.size() && count <= b.size() - at; }
    // Low byte first. Neither U16 nor U32 checks bounds, so the caller must know that the bytes
    // exist.
    std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }
    std::uint32_t U32(std::size_t at) const
    {
        // The high half is widened before the shift, since a 16-bit value would be promoted to a
        // signed int and could overflow it.
        return U16(at) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
    }

    std::string ReadFileDescriptor(File& file)
    {
        if (!Has(0, 32) || U16(0) != 0x3A55) {
            return "no file descriptor block";
        }
        file.revision = U16(2);
        file.pointerBlockBytes = U16(4);
        const std::uint16_t traceCount = U16(6);
        // Four bytes per trace is the minimum; a larger block is accepted, and just the first
        // traceCount pointers are read.
        if (file.pointerBlockBytes % 4 != 0 || file.pointerBlockBytes < 4u * traceCount ||
            file.pointerBlockBytes > 65532) {
            return "bad trace pointer block size";
        }
        // The string terminator has 1 or 2 characters and the line terminator 0 to 2. Checking the
        // sizes here keeps both assigns below inside the 32-byte descriptor.
        if (b[8] < 1 || b[8] > 2 || b[11] > 2) {
            return "bad terminator sizes";
        }
        file.stringTerminator.assign(reinterpret_cast<const char*>(&b[9]), b[8]);
        file.lineTerminator.assign(reinterpret_cast<const char*>(&b[12]), b[11]);
        if (!Has(32, file.pointerBlockBytes)) {
            return "cut trace pointer block";
        }
        for (std::size_t i = 0; i < traceCount; ++i) {
            file.pointers.push_back(U32(32 + 4 * i));
        }
        // The file strings run from the pointer block up to the first trace, or to the end of the
        // file when there is no trace.
        const std::size_t stringsEnd = file.pointers.empty() ? b.size() : file.pointers.front();
        return ReadStrings(32 + file.pointerBlockBytes, stringsEnd, file.stringTerminator, file.strings);
    }

    // Each string: u16 offset to the next one, the text, the terminator; an
    // offset of zero, or the end of the block, ends the list.
    std::string ReadStrings(std::size_t at, std::size_t end, const std::string& terminator,
                            std::vector<std::string>& strings) const
    {
        while (at + 2 <= end) {
            const std::uint16_t length = U16(at);
            if (length == 0) {
                return {};
            }
            // The length counts its own two bytes and the terminator: "UNITS METERS" with a
            // one-byte terminator has 2 + 12 + 1 = 15. Requiring at least 2 + terminator.size()
            // keeps the subtractions below from wrapping.
            if (length < 2 + terminator.size() || at + length > end) {
                return "string runs past its block";
            }
            std::string text(reinterpret_cast<const char*>(&b[at + 2]), length - 2);
            if (text.compare(text.size() - terminator.size(), terminator.size(), terminator) != 0) {
                return "string without its terminator";
            }
            strings.push_back(text.substr(0, text.size() - terminator.size()));
            at += length;
        }
        return {};
    }

    std::string ReadTrace(std::size_t at, const File& file, Trace& trace) const
    {
        if (!Has(at, 32) || U16(at) != 0x4422) {
            return "no trace descriptor block";
        }
        trace.blockSize = U16(at + 2);
        trace.dataBytes = U32(at + 4);
        trace.samples = U32(at + 8);
        trace.formatCode = b[at + 12];
        if (trace.blockSize < 32 || trace.blockSize % 4 != 0 || !Has(at, trace.blockSize)) {
            return "bad trace descriptor block size";
        }
        // The one accepted format has four bytes per sample, so 510 samples need 2040 data bytes,
        // which follow the descriptor block directly.
        if (trace.formatCode != 4 || trace.dataBytes != 4 * trace.samples ||
            !Has(at + trace.blockSize, trace.dataBytes)) {
            return "bad trace data";
        }
        const std::string error =
            ReadStrings(at + 32, at + trace.blockSize, file.stringTerminator, trace.strings);
        for (std::size_t i = 0; i < trace.samples; ++i) {
            // U32 puts the bits together from little-endian bytes, so the float comes out the same
            // whatever the byte order of the host.
            trace.values.push_back(std::bit_cast<float>(U32(at + trace.blockSize + 4 * i)));
        }
        return error;
    }

    const std::vector<std::uint8_t>& b;
};

inline File Read(const std::vector<std::uint8_t>& bytes)
{
    return Reader(bytes).Read();
}

} // namespace seg2_reference
