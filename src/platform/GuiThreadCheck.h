#pragma once

// Widgets belong to the GUI thread: a worker that touches one corrupts it
// without a word, and the damage shows up later somewhere else. Debug builds
// therefore stop at the first such call, naming the caller; release builds
// check nothing. Without an application there are no widgets, so any thread
// passes.
//
// The caller's place comes from the compiler's builtins rather than
// std::source_location, which the clang of the sanitizer builds lacks.
#ifdef NDEBUG
inline void AssertGuiThread(const char* = nullptr, const char* = nullptr, int = 0) {}
#else
void AssertGuiThread(const char* function = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                     int line = __builtin_LINE());
#endif
