#pragma once
#include <atomic>
#include <cstdint>
#include <span>

#include "link/FrameAssembler.h"

class RecordDecoder;
class LinkStatusBar;

// Values of theApp.link.linkState that the dispatch sets.
namespace LinkStates {
constexpr int OtherFrame = 4;
constexpr int StatusFrame = 16;
constexpr int DepthFrame = 32;
constexpr int SpectrumFrame = 255;
} // namespace LinkStates

constexpr std::size_t kStatusDispatchLength = 20;
constexpr std::size_t kDepthDispatchLength = 16;

// The link state that a record of this length gives.
int LinkStateForLength(std::size_t dispatchLength);

// Routes each record the assembler finds to its decoder by length, counts it
// and shows its size and the count in the status bar.
class FrameDispatcher : public FrameSink
{
public:
    // statusBar may be null (no window).
    explicit FrameDispatcher(RecordDecoder& decoder, LinkStatusBar* statusBar = nullptr);

    void OnFrame(std::span<const std::uint8_t> record) override { DispatchFrame(record); }
    void OnHeader(std::uint8_t counter, std::uint16_t total) override;

    void DispatchFrame(std::span<const std::uint8_t> record);

private:
    RecordDecoder& decoder_;
    LinkStatusBar* statusBar_;
};
