#pragma once
#include <string>
#include <utility>
#include <vector>

// The debugger output: texts go to standard error, whole, so that lines from
// several threads do not interleave.
void OutputDebugString(const std::string& text);

// The line that a failed long operation leaves in the debugger output:
// "Function: <function>\nFile: <file>\nLine: <line>\n".
void OutputFailureLocation(const char* function, const char* file, int line);

// A beep of the given pitch and length. It sounds the system beep where there
// is sound and is silent otherwise; it never holds up the caller, so a worker
// or the GUI thread may beep freely.
void Beep(unsigned frequencyHz, unsigned durationMs);

// While one exists, beeps are recorded (pitch, length) instead of sounded, so
// that tests can see which beep the program gave.
class BeepRecorder
{
public:
    BeepRecorder();
    ~BeepRecorder();
    BeepRecorder(const BeepRecorder&) = delete;
    BeepRecorder& operator=(const BeepRecorder&) = delete;

    std::vector<std::pair<unsigned, unsigned>> Beeps() const;
};
