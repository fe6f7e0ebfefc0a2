#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Where the assembler hands what it finds.
class FrameSink
{
public:
    virtual ~FrameSink() = default;
    // A checked record with its 16-bit sum; its size is the dispatch length.
    virtual void OnFrame(std::span<const std::uint8_t> record) = 0;
    // A frame header was taken: its counter byte and announced total length.
    virtual void OnHeader(std::uint8_t /*counter*/, std::uint16_t /*total*/) {}
};

// What the assembler did with the bytes it was given, for the link's counters
// and for tests.
struct FrameAssemblerCounters
{
    std::uint64_t frames = 0;          // complete frames at their announced length
    std::uint64_t shortRecords = 0;    // headerless depth records in front of a header
    std::uint64_t repairedFrames = 0;  // cut spectrum frames turned into depth records
    std::uint64_t brokenFrames = 0;    // frames cut by a new header and discarded
    std::uint64_t oversizedFrames = 0; // frames dropped after kMaxFill bytes
    std::uint64_t rejectedHeaders = 0; // magic with a length that cannot be a frame
};

// Cuts the logger's byte stream into frames:
//   55 AA 5A A5, counter, u16 total (header included), record, u16 sum of the
//   record, 0x99.
// It is fed the bytes as they were read, in chunks of any size, and reaches
// the same frames whatever the chunking: every decision is taken byte by byte.
class FrameAssembler
{
public:
    static constexpr std::size_t kHeaderSize = 7;
    static constexpr std::size_t kMaxPayload = 8192;
    // A payload announced above kMaxPayload is collected as this many bytes.
    static constexpr std::size_t kOversizePayload = 24;
    // A frame still incomplete beyond this many bytes is dropped.
    static constexpr std::size_t kMaxFill = 8192;
    static constexpr std::size_t kShortRecordSize = 16;
    static constexpr std::size_t kShortFrameSize = 17;

    explicit FrameAssembler(FrameSink& sink);

    void Feed(std::span<const std::uint8_t> chunk);
    // Forgets any partial frame and searches afresh (a new connection).
    void Reset();

    bool Searching() const { return searching_; }
    const FrameAssemblerCounters& Counters() const { return counters_; }

    // Payload length that a header's total announces, or 0 when the total
    // cannot be a frame: too short to hold its own sum and end byte.
    static std::size_t PayloadForTotal(std::uint16_t total);
    // True for the dispatch lengths of spectrum frames: 27 + 512*k, k = 0..6.
    static bool IsSpectrumLength(std::size_t dispatchLength);

private:
    void SearchByte(std::uint8_t byte);
    void CollectByte(std::uint8_t byte);
    bool TryResync();
    void StartFrame(std::size_t payload);
    void SalvageBrokenFrame(std::size_t prior);
    void BackToSearch();

    FrameSink& sink_;
    FrameAssemblerCounters counters_;
    bool searching_ = true;
    // The last bytes seen while searching, newest last.
    std::array<std::uint8_t, kHeaderSize + 1> window_{};
    std::size_t windowFill_ = 0;
    std::vector<std::uint8_t> frame_;
    std::size_t fill_ = 0;
    std::size_t payload_ = 0;
    std::uint16_t sum_ = 0;
    // First frame position not yet tested for a new header.
    std::size_t resyncFrom_ = 0;
};

// Rebuilds the bytes of a frame cut by a new header into a depth record, in
// place, when they end in a trailer whose own sum holds: byte 0 keeps bits
// 0-5, byte 13 takes the trailer's frame status with bit 7 (frame error) set,
// bytes 14-15 the new sum. False when the bytes do not allow it.
bool RepairShortFrame(std::span<std::uint8_t> bytes);

// Searches the frame magic at positions 0 .. size-8, so that a header counts
// only when its 7 bytes and one byte behind it are present.
struct HeaderMatch
{
    bool found = false;
    std::size_t offset = 0; // behind the header when found, else size-7
    std::uint8_t counter = 0;
    std::uint16_t total = 0;
};
HeaderMatch SearchTrameHeader(std::span<const std::uint8_t> bytes);
