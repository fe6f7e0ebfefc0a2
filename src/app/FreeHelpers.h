#pragma once
#include <string>

// Dispatches every event waiting for the GUI thread, then returns. Handlers of
// the caller's own windows may run inside the call. On a worker thread (which
// has no queue of its own) it does nothing.
void DoEvents();

// Truncation toward zero; values beyond the int range give its nearest end
// and NaN gives 0, so a wild field entry never gives an undefined result.
int DoubleToInt(double value);

// Rounds half away from zero: 2.5 gives 3, -2.5 gives -3, 2.4999 gives 2.
double RoundHalfAway(double x);

// True when `path` names a regular file that this process can open for
// reading. A folder, a device or an unreadable file gives false.
bool FileExists(const std::string& path);

// Tells the probe, communication and acquisition pages and the depth panel to
// reset their read-back displays, in that order of posting.
void BroadcastResetPages();

// Clears the error frame count and, unless `keepValidCount`, the valid one.
void ResetFrameCounters(bool keepValidCount);

// Trace sink of the record reader, the replay player and the header reader.
void TraceMessage(const std::string& text);
