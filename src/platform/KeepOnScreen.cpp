#include "platform/KeepOnScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

const QWidget* OwnerOf(const QWidget& window)
{
    return window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
}

QScreen* OwnersScreen(const QWidget& window)
{
    const QWidget* owner = OwnerOf(window);
    QScreen* screen = owner != nullptr ? owner->screen() : window.screen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// A window not shown yet has no frame: the window manager adds it on showing.
// It will have one like its owner's, which the window manager framed already.
QRect FrameOf(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QWidget* owner = OwnerOf(window);
    if (frame != window.geometry() || owner == nullptr) {
        return frame;
    }
    const QRect ownerFrame = owner->frameGeometry();
    const QRect ownerClient = owner->geometry();
    return frame.adjusted(0, 0, ownerFrame.width() - ownerClient.width(),
                          ownerFrame.height() - ownerClient.height());
}

bool CornerOnAnyScreen(const QRect& frame)
{
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
        return screen->availableGeometry().contains(frame.topLeft());
    });
}

// Along one axis: the start that keeps [start, start + length) in [low, high),
// or `low` when the length does not fit.
int KeptStart(int start, int length, int low, int high)
{
    return std::max(std::min(start, high - length), low);
}

} // namespace

void KeepOnScreen(QWidget& window, ScreenRule rule)
{
    if (window.isMaximized() || window.isMinimized()) {
        return;
    }
    const QRect frame = FrameOf(window);
    if (rule == ScreenRule::AnyScreen && CornerOnAnyScreen(frame)) {
        return;
    }
    const QScreen* screen = OwnersScreen(window);
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    window.move(KeptStart(frame.left(), frame.width(), area.left(), area.left() + area.width()),
                KeptStart(frame.top(), frame.height(), area.top(), area.top() + area.height()));
}
