#pragma once

class CGraphicCounterCtrl;

// Shows the live depth and speed (the speed coloured against the fastest
// logging speed allowed), the replayed ones in pale cyan when `replay`, or
// nothing. The depth panel and the magnifier show them the same way.
void ShowDepthAndSpeed(CGraphicCounterCtrl& depth, CGraphicCounterCtrl& speed, bool replay);
