#pragma once
#include <source_location>

// Widgets belong to the GUI thread: a worker that touches one corrupts it
// without a word, and the damage shows up later somewhere else. Debug builds
// therefore stop at the first such call, naming the caller; release builds
// check nothing. Without an application there are no widgets, so any thread
// passes.
#ifdef NDEBUG
inline void AssertGuiThread(std::source_location = std::source_location::current()) {}
#else
void AssertGuiThread(std::source_location caller = std::source_location::current());
#endif
