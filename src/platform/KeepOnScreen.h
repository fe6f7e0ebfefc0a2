#pragma once

class QWidget;

// Which screens a placed window may lie on.
enum class ScreenRule
{
    // The screen that holds the window's owner: a window placed beside or
    // below its owner goes with it.
    OwnersScreen,
    // Where the operator left it: any screen that holds its top left corner,
    // even when the rest does not fit there; else the owner's screen.
    AnyScreen,
};

// Moves a top-level window whose outer frame leaves the screens the rule
// allows into the available area of its owner's screen, as far as its size
// allows: a window larger than that area keeps its top left corner on it.
void KeepOnScreen(QWidget& window, ScreenRule rule);
