#pragma once
#include "platform/DrawingHelpers.h"

// Pale cyan: what a label or counter shows comes from a replayed run, not
// from the logger.
constexpr COLORREF kReplayColour = RGB(160, 255, 255);
