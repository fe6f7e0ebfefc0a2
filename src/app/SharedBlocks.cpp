/*
 * Holds the published window handles, resets the run's counters and converts the window states to
 * and from their file image. Encoding and decoding share one table of offsets and must list the
 * four windows in the same order, or placements would change places between saving and loading.
 */
#include "app/SharedBlocks.h"

#include <algorithm>

#include "app/ZEV.h"

PublishedWindows g_published;

void ResetRunGlobals()
{
    // Not everything returns to zero: lastWrittenDepth becomes kNoDepthWritten and
    // downholeDataState becomes -1.
    theApp.run = RunCounters{};
}

namespace {

// The first placement follows the flag byte and 16 reserved bytes, 1 + 16 = 17. The others follow
// 44 bytes apart, and 149 + 44 gives the 193 bytes of the file.
constexpr std::size_t kPlacementOffsets[4] = {17, 61, 105, 149};

} // namespace

std::array<std::uint8_t, kWindowStateBytes> EncodeWindowStates(const WindowStates& states)
{
    std::array<std::uint8_t, kWindowStateBytes> out{};
    out[0] = states.writtenByProgram;
    std::copy(states.reserved.begin(), states.reserved.end(), out.begin() + 1);
    const WindowPlacement* placements[4] = {&states.mainWindow, &states.depthMagnifier, &states.scopeWindow,
                                            &states.setupWindow};
    for (int i = 0; i < 4; ++i) {
        const auto bytes = EncodePlacement(*placements[i]);
        std::copy(bytes.begin(), bytes.end(), out.begin() + kPlacementOffsets[i]);
    }
    return out;
}

WindowStates DecodeWindowStates(std::span<const std::uint8_t> bytes, const WindowStates& start)
{
    // A short file covers only its leading bytes: lay them over the start
    // image so that every field keeps its old value where the file ends.
    auto image = EncodeWindowStates(start);
    // Bytes beyond the image size are ignored. A file of 61 bytes ends just before the second
    // placement, so the last three windows keep the values of start.
    std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());

    WindowStates states;
    states.writtenByProgram = image[0];
    std::copy_n(image.begin() + 1, states.reserved.size(), states.reserved.begin());
    WindowPlacement* placements[4] = {&states.mainWindow, &states.depthMagnifier, &states.scopeWindow,
                                      &states.setupWindow};
    for (int i = 0; i < 4; ++i) {
        *placements[i] = DecodePlacement(std::span<const std::uint8_t, kPlacementBytes>(
            image.data() + kPlacementOffsets[i], kPlacementBytes));
    }
    return states;
}
