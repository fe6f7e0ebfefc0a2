#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "stream/DataRecord.h"

// One sample as the displays draw it, with its own copy of the three spectrum
// blocks: the shared spectrum buffers are overwritten by the next frame, often
// before the GUI thread gets to draw this one. A display may keep it as long
// as it likes and hand it to another thread; nobody changes it once made.
struct DisplayedSample
{
    double depth = 0.0; // m
    std::vector<std::uint8_t> block1;
    std::vector<std::uint8_t> block2;
    std::vector<std::uint8_t> block3;
};

using DisplayedSamplePtr = std::shared_ptr<const DisplayedSample>;

// Bytes kept of each spectrum buffer: the largest block a frame or a record carries.
constexpr std::size_t kDisplayedBlockBytes = kLargeBlockBytes;

// The current content of the three spectrum buffers at `depth`, copied under
// the blocks' lock.
DisplayedSamplePtr CopyDisplayedSample(double depth);
