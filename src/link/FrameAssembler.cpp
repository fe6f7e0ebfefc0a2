/*
 * Finds frames in a byte stream with a two-state machine. While searching, an eight-byte window
 * slides along until it holds a header with a usable length; then bytes are collected in frame_
 * until the announced length, sum and end byte agree. A frame that misses that point keeps
 * collecting, and a header found among its bytes cuts it: the part in front is salvaged or counted
 * as broken, and collection restarts. Spans given to the sink point into frame_, so they hold only
 * during the call.
 */
#include "link/FrameAssembler.h"

#include <algorithm>

#include "platform/ByteLayout.h"
#include "stream/Checksums.h"

namespace {

constexpr std::array<std::uint8_t, 4> kMagic{0x55, 0xAA, 0x5A, 0xA5};
constexpr std::uint8_t kEndByte = 0x99;

// The caller must ensure that four bytes are present from pos on; nothing is checked here.
bool MagicAt(std::span<const std::uint8_t> bytes, std::size_t pos)
{
    return std::equal(kMagic.begin(), kMagic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos));
}

// A headerless depth record: 14 bytes, their u16 sum, the end byte.
bool IsShortFrame(std::span<const std::uint8_t> bytes)
{
    // The size test comes first, as it keeps the reads at 14 to 16 inside the span.
    return bytes.size() == FrameAssembler::kShortFrameSize && bytes[16] == kEndByte &&
           SumBytes16(bytes.first(14)) == le::U16(bytes, 14);
}

} // namespace

HeaderMatch SearchTrameHeader(std::span<const std::uint8_t> bytes)
{
    HeaderMatch match;
    if (bytes.size() < FrameAssembler::kHeaderSize + 1) {
        match.offset = bytes.size() >= FrameAssembler::kHeaderSize ? bytes.size() - 7 : 0;
        return match;
    }
    // With 20 bytes, positions 0 to 12 are tested; without a match the offset is 13, leaving the
    // last seven bytes, which could still begin a header.
    for (std::size_t pos = 0; pos + 8 <= bytes.size(); ++pos) {
        if (MagicAt(bytes, pos)) {
            match.found = true;
            match.offset = pos + FrameAssembler::kHeaderSize;
            match.counter = bytes[pos + 4];
            match.total = le::U16(bytes, pos + 5);
            return match;
        }
    }
    match.offset = bytes.size() - 7;
    return match;
}

bool RepairShortFrame(std::span<std::uint8_t> bytes)
{
    const std::size_t count = bytes.size();
    if (count < 18) {
        return false;
    }
    // Looks backwards for the last end byte. If there is none down to position 11, end stays at
    // count and the last two bytes are taken as the sum.
    std::size_t end = count;
    for (std::size_t pos = count - 1; pos >= 11; --pos) {
        if (bytes[pos] == kEndByte) {
            end = pos;
            break;
        }
    }
    // An end byte below 16 would put the sum before byte 14, leaving fewer than the 14 record
    // bytes the rebuilt record needs.
    if (end < 16) {
        return false;
    }
    const std::size_t sumAt = end - 2;
    if (SumBytes16(bytes.first(sumAt)) != le::U16(bytes, sumAt)) {
        return false;
    }
    // Read before the writes below: with end at 17 the status is byte 14, which the new sum
    // overwrites. A status of 0x01 becomes 0x81 in byte 13.
    const std::uint8_t frameStatus = bytes[sumAt - 1];
    bytes[0] &= 0x3F;
    bytes[13] = static_cast<std::uint8_t>(frameStatus | 0x80);
    const std::uint16_t sum = SumBytes16(bytes.first(14));
    bytes[14] = static_cast<std::uint8_t>(sum & 0xFF);
    bytes[15] = static_cast<std::uint8_t>(sum >> 8);
    return true;
}

// One byte more than kMaxFill, because CollectByte stores a byte before it tests for overflow.
FrameAssembler::FrameAssembler(FrameSink& sink) : sink_(sink), frame_(kMaxFill + 1) {}

// The payload counts record, sum and end byte. A total of 24 gives 17, a total of 9 gives 2 and so
// 0, and a total of 8200 gives 8193, which becomes 24.
std::size_t FrameAssembler::PayloadForTotal(std::uint16_t total)
{
    if (total < kHeaderSize) {
        return 0;
    }
    std::size_t payload = total - kHeaderSize;
    if (payload > kMaxPayload) {
        payload = kOversizePayload;
    }
    // The payload must at least hold the sum and the end byte, or the sum
    // would be looked for in front of the frame.
    return payload >= 3 ? payload : 0;
}

// Accepts 27, 539 and so on up to 3099. The first test keeps the unsigned subtraction from
// wrapping.
bool FrameAssembler::IsSpectrumLength(std::size_t dispatchLength)
{
    return dispatchLength >= 27 && (dispatchLength - 27) % 512 == 0 && (dispatchLength - 27) / 512 <= 6;
}

void FrameAssembler::Feed(std::span<const std::uint8_t> chunk)
{
    for (std::uint8_t byte : chunk) {
        if (searching_) {
            SearchByte(byte);
        } else {
            CollectByte(byte);
        }
    }
}

void FrameAssembler::Reset()
{
    BackToSearch();
}

void FrameAssembler::BackToSearch()
{
    searching_ = true;
    windowFill_ = 0;
    fill_ = 0;
    sum_ = 0;
    payload_ = 0;
    resyncFrom_ = 0;
}

void FrameAssembler::SearchByte(std::uint8_t byte)
{
    if (windowFill_ == window_.size()) {
        std::copy(window_.begin() + 1, window_.end(), window_.begin());
        --windowFill_;
    }
    window_[windowFill_++] = byte;
    if (windowFill_ < window_.size() || !MagicAt(window_, 0)) {
        return;
    }
    const std::uint16_t total = le::U16(window_, 5);
    const std::size_t payload = PayloadForTotal(total);
    if (payload == 0) {
        // Not a frame: the search goes on one byte further.
        ++counters_.rejectedHeaders;
        return;
    }
    // The window's eighth byte is already the first payload byte, so it goes to CollectByte once
    // StartFrame has cleared the counters.
    sink_.OnHeader(window_[4], total);
    searching_ = false;
    windowFill_ = 0;
    StartFrame(payload);
    CollectByte(byte);
}

void FrameAssembler::StartFrame(std::size_t payload)
{
    payload_ = payload;
    fill_ = 0;
    sum_ = 0;
    resyncFrom_ = 0;
}

void FrameAssembler::CollectByte(std::uint8_t byte)
{
    // The last three payload bytes are the sum and the end byte and stay out of the sum.
    // PayloadForTotal never lets a payload of 1 or 2 through, so the subtraction cannot wrap.
    if (fill_ < payload_ - 3) {
        sum_ = static_cast<std::uint16_t>(sum_ + byte);
    }
    frame_[fill_++] = byte;

    if (fill_ == payload_ && byte == kEndByte && le::U16(frame_, payload_ - 3) == sum_) {
        ++counters_.frames;
        // Drops only the end byte: a payload of 17 reaches the sink as 16 bytes, sum included.
        sink_.OnFrame(std::span(frame_).first(payload_ - 1));
        BackToSearch();
        return;
    }
    if (fill_ > kMaxFill) {
        ++counters_.oversizedFrames;
        BackToSearch();
        return;
    }
    TryResync();
}

// A frame that has not completed may have been cut: a new header inside its
// bytes starts a new frame, and what came before it is salvaged if it can be.
bool FrameAssembler::TryResync()
{
    if (fill_ < kHeaderSize + 1) {
        return false;
    }
    // Only the newest eight bytes are tested, as each earlier position had its turn when its own
    // eighth byte arrived.
    const std::size_t pos = fill_ - (kHeaderSize + 1);
    if (pos < resyncFrom_ || !MagicAt(frame_, pos)) {
        return false;
    }
    const std::uint16_t total = le::U16(frame_, pos + 5);
    const std::size_t payload = PayloadForTotal(total);
    if (payload == 0) {
        ++counters_.rejectedHeaders;
        return false;
    }
    // The sink hears of the new header before it gets any record salvaged from the old frame.
    sink_.OnHeader(frame_[pos + 4], total);
    const std::uint8_t first = frame_[fill_ - 1];
    // Must run before StartFrame, since it judges the cut frame by the old payload_ and reads its
    // bytes from frame_, which the new frame overwrites from the start.
    SalvageBrokenFrame(pos);
    StartFrame(payload);
    CollectByte(first);
    return true;
}

void FrameAssembler::SalvageBrokenFrame(std::size_t prior)
{
    const auto broken = std::span(frame_).first(prior);
    if (IsShortFrame(broken)) {
        ++counters_.shortRecords;
        sink_.OnFrame(broken.first(kShortRecordSize));
        return;
    }
    // Only a spectrum frame carries the trailer that the repair reads: any
    // other frame is discarded rather than turned into a depth record.
    if (prior > kShortFrameSize && IsSpectrumLength(payload_ - 1) && RepairShortFrame(broken)) {
        ++counters_.repairedFrames;
        sink_.OnFrame(broken.first(kShortRecordSize));
        return;
    }
    ++counters_.brokenFrames;
}
