#include "platform/WindowPlacement.h"

#include <QWidget>
#include <cstdint>
#include <limits>

#include "platform/ByteLayout.h"

namespace {

// A placement that shows a window brings it to the front, so that a window
// shown from a click in another one is not left behind that one.
void BringToFront(QWidget& window)
{
    window.raise();
}

} // namespace

bool IsPlacementValid(const WindowPlacement& placement)
{
    return placement.length >= 1 && placement.length <= 999 && placement.right > placement.left &&
           placement.bottom > placement.top;
}

std::array<std::uint8_t, kPlacementBytes> EncodePlacement(const WindowPlacement& p)
{
    std::array<std::uint8_t, kPlacementBytes> out{};
    const std::int32_t fields[11] = {p.length, p.flags, p.showCmd, p.minX,  p.minY,  p.maxX,
                                     p.maxY,   p.left,  p.top,     p.right, p.bottom};
    for (int i = 0; i < 11; ++i) {
        le::PutI32(out, 4 * static_cast<std::size_t>(i), fields[i]);
    }
    return out;
}

WindowPlacement DecodePlacement(std::span<const std::uint8_t, kPlacementBytes> bytes)
{
    WindowPlacement p;
    std::int32_t* fields[11] = {&p.length, &p.flags, &p.showCmd, &p.minX,  &p.minY,  &p.maxX,
                                &p.maxY,   &p.left,  &p.top,     &p.right, &p.bottom};
    for (int i = 0; i < 11; ++i) {
        *fields[i] = le::I32(bytes, 4 * static_cast<std::size_t>(i));
    }
    return p;
}

WindowPlacement GetWindowPlacement(const QWidget& window)
{
    WindowPlacement p;
    p.length = static_cast<std::int32_t>(kPlacementBytes);
    // A hidden window reports its normal state, as the system's placement
    // does: a window that stores its placement while hidden shows itself
    // again by applying that placement.
    if (window.isMinimized()) {
        p.showCmd = SW_SHOWMINIMIZED;
    } else if (window.isMaximized()) {
        p.showCmd = SW_SHOWMAXIMIZED;
    } else {
        p.showCmd = SW_SHOWNORMAL;
    }
    p.minX = p.minY = p.maxX = p.maxY = -1;
    const QRect normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    p.left = normal.left();
    p.top = normal.top();
    p.right = normal.left() + normal.width();
    p.bottom = normal.top() + normal.height();
    return p;
}

bool SetWindowPlacement(QWidget& window, const WindowPlacement& p)
{
    // Widths are taken in 64 bits: a damaged window-state file may hold
    // corners whose distance an int cannot hold.
    const std::int64_t width = std::int64_t{p.right} - p.left;
    const std::int64_t height = std::int64_t{p.bottom} - p.top;
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() ||
        height > std::numeric_limits<int>::max()) {
        return false;
    }
    const QRect client(p.left, p.top, static_cast<int>(width), static_cast<int>(height));
    switch (p.showCmd) {
    case SW_SHOWMINIMIZED:
        window.setGeometry(client);
        window.showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        window.setGeometry(client);
        window.showMaximized();
        BringToFront(window);
        break;
    case SW_HIDE:
        // Left as it is: only a first-start placement carries it, for a window
        // whose modal run shows it anyway.
        if (window.isMinimized() || window.isMaximized()) {
            window.setWindowState(window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        }
        window.setGeometry(client);
        break;
    default:
        if (window.isMinimized() || window.isMaximized()) {
            window.showNormal();
        }
        window.setGeometry(client);
        window.showNormal();
        BringToFront(window);
        break;
    }
    return true;
}
