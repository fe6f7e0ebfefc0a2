/*
 * Splits a raw byte stream into frames and accounts for each byte that belongs to no good one.
 * ParseStream walks the bytes once, reports whatever starts with the magic, and gathers the rest
 * into gaps that only a good frame or the end of the stream closes. The two filters then copy out
 * good frames, so their results stay valid when the parsed stream is a temporary.
 */
#include "StreamParser.h"

namespace {

bool MagicAt(const std::vector<std::uint8_t>& b, std::size_t i)
{
    return i + 4 <= b.size() && b[i] == 0x55 && b[i + 1] == 0xAA && b[i + 2] == 0x5A && b[i + 3] == 0xA5;
}

} // namespace

ParsedStream ParseStream(const std::vector<std::uint8_t>& bytes)
{
    ParsedStream stream;
    std::vector<std::uint8_t> gap;
    auto outside = [&](std::size_t from, std::size_t count) {
        gap.insert(gap.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from),
                   bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
        stream.bytesOutsideFrames += count;
    };
    auto closeGap = [&] {
        if (!gap.empty()) {
            stream.gaps.push_back(std::move(gap));
        }
        // A moved-from vector has unspecified contents, so it is emptied explicitly before it is
        // used again.
        gap.clear();
    };
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (!MagicAt(bytes, i)) {
            outside(i, 1);
            ++i;
            continue;
        }
        if (i + 7 > bytes.size()) {
            outside(i, bytes.size() - i);
            break;
        }
        ParsedFrame frame;
        frame.counter = bytes[i + 4];
        frame.total = bytes[i + 5] | (bytes[i + 6] << 8);
        // The smallest total is 7 header bytes, 2 of sum and the end byte. This also keeps
        // record.size() - 2 below from wrapping around.
        if (frame.total < 10 || i + frame.total > bytes.size()) {
            // Too short to hold a record, or running past the end: not a frame.
            stream.frames.push_back(frame);
            outside(i, 4);
            i += 4;
            continue;
        }
        frame.record.assign(bytes.begin() + static_cast<std::ptrdiff_t>(i + 7),
                            bytes.begin() + static_cast<std::ptrdiff_t>(i + frame.total - 1));
        unsigned sum = 0;
        for (std::size_t k = 0; k + 2 < frame.record.size(); ++k) {
            sum += frame.record[k];
        }
        frame.sumOk = (sum & 0xFFFF) == frame.U16(frame.record.size() - 2);
        frame.endOk = bytes[i + frame.total - 1] == 0x99;
        const bool good = frame.Good();
        const std::size_t total = frame.total;
        stream.frames.push_back(std::move(frame));
        if (good) {
            closeGap();
            i += total;
        } else {
            outside(i, 4);
            // Stepping over the magic cannot miss another one, since 0x55 occurs in it only at the
            // start.
            i += 4;
        }
    }
    closeGap();
    return stream;
}

std::vector<ParsedFrame> ParsedStream::GoodFrames() const
{
    std::vector<ParsedFrame> good;
    for (const ParsedFrame& f : frames) {
        if (f.Good()) {
            good.push_back(f);
        }
    }
    return good;
}

std::vector<ParsedFrame> ParsedStream::GoodFramesOfSize(std::size_t recordSize) const
{
    std::vector<ParsedFrame> good;
    for (const ParsedFrame& f : frames) {
        if (f.Good() && f.record.size() == recordSize) {
            good.push_back(f);
        }
    }
    return good;
}
