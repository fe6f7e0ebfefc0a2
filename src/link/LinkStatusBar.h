#pragma once
#include <string>

// The parts of the main window's status bar that the link writes: 1 the link
// state, 2 the last packet size, 3 the frame count.
class LinkStatusBar
{
public:
    virtual ~LinkStatusBar() = default;
    virtual void SetPaneText(int part, const std::string& text) = 0;
};
