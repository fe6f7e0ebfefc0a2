#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class QWidget;

// One saved window placement: the eleven 32-bit fields of a window-placement
// record (44 bytes in the window-state file). The rectangle is the window's
// client area in its normal (not minimised, not maximised) state: the window
// manager adds its frame only once a window is shown, so a frame restored
// before that would grow the window by the frame at every start.
struct WindowPlacement
{
    std::int32_t length = 0;
    std::int32_t flags = 0;
    std::int32_t showCmd = 0;
    std::int32_t minX = 0;
    std::int32_t minY = 0;
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

constexpr std::size_t kPlacementBytes = 44;

// Show states of a placement.
constexpr std::int32_t SW_HIDE = 0;
constexpr std::int32_t SW_SHOWNORMAL = 1;
constexpr std::int32_t SW_SHOWMINIMIZED = 2;
constexpr std::int32_t SW_SHOWMAXIMIZED = 3;

// A placement is used only when its length field lies in 1..999 and its
// rectangle is not empty; otherwise the window takes its default position.
bool IsPlacementValid(const WindowPlacement& placement);

std::array<std::uint8_t, kPlacementBytes> EncodePlacement(const WindowPlacement& placement);
WindowPlacement DecodePlacement(std::span<const std::uint8_t, kPlacementBytes> bytes);

// Reads a top-level window's placement; length is 44, the minimised and
// maximised positions are -1 (let the system choose) and a hidden window's
// show state is its normal, minimised or maximised one, never hidden.
WindowPlacement GetWindowPlacement(const QWidget& window);
// Moves the window's normal client area to the placement's rectangle and shows the
// window in the placement's show state (normal, minimised or maximised; a
// normal or maximised window is brought to the front); a
// hidden state moves the window without changing whether it is shown. False,
// and nothing changes, for a placement whose rectangle is empty.
bool SetWindowPlacement(QWidget& window, const WindowPlacement& placement);
