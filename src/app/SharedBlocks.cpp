#include "app/SharedBlocks.h"

#include <algorithm>

#include "app/ZEV.h"

std::atomic<HWND> g_hwndPowerPanel{0};
std::atomic<HWND> g_hwndDepthPanel{0};
std::atomic<HWND> g_hwndWinchPage{0};
std::atomic<HWND> g_hwndProbePage{0};
std::atomic<HWND> g_hwndCommPage{0};
std::atomic<HWND> g_hwndAcquisitionPage{0};

std::atomic<bool> g_playerMode{false};
std::atomic<bool> g_playerAtEnd{false};
std::atomic<bool> g_powerChangePending{false};
std::atomic<bool> g_newLogSetup{false};
std::atomic<bool> g_firstRecordPending{false};
std::atomic<double> g_lastLogPointDepth{0.0};
std::atomic<double> g_lastWrittenDepth{kNoDepthWritten};
std::atomic<bool> g_wrongDirection{false};
std::atomic<bool> g_waitLastDepth{false};
std::atomic<int> g_validFrameCount{0};
std::atomic<std::uint16_t> g_stackCount{0};
std::atomic<std::uint16_t> g_maxCountsPerCm{250};
std::atomic<bool> g_receiveLoopActive{false};
std::atomic<int> g_downholeDataState{-1};

void ResetRunGlobals()
{
    g_firstRecordPending = false;
    g_newLogSetup = false;
    g_lastLogPointDepth = 0.0;
    g_lastWrittenDepth = kNoDepthWritten;
    g_wrongDirection = false;
    g_waitLastDepth = false;
    g_validFrameCount = 0;
    g_stackCount = 0;
    g_downholeDataState = -1;
    theApp.elapsedMs = 0;
    theApp.elapsedMsCopy = 0;
    theApp.errorFrameCount = 0;
    theApp.writePos = 0;
    theApp.readPos = 0;
}

namespace {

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
