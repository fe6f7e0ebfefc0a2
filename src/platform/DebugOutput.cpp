/*
 * Writes debug text to standard error and gives beeps, for callers on any thread. One mutex keeps
 * the texts whole; another guards the recorder count and the beep list, which decide whether a
 * beep is stored or sounded on the GUI thread.
 */
#include "platform/DebugOutput.h"

#include "platform/GuiCallQueue.h"
#include "platform/GuiWait.h"

#include <QApplication>
#include <cstdio>
#include <mutex>
#include <string>

namespace {
std::mutex g_outputMutex;

std::mutex g_beepMutex;
int g_beepRecorders = 0;
std::vector<std::pair<unsigned, unsigned>> g_beeps;
} // namespace

void OutputDebugString(const std::string& text)
{
    std::lock_guard lock(g_outputMutex);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void OutputFailureLocation(const char* function, const char* file, int line)
{
    OutputDebugString(std::string("Function: ") + (function ? function : "") +
                      "\nFile: " + (file ? file : "") + "\nLine: " + std::to_string(line) + "\n");
}

void Beep(unsigned frequencyHz, unsigned durationMs)
{
    {
        std::lock_guard lock(g_beepMutex);
        // Asked before the application is looked up, so recording works without a GUI, and the
        // early return keeps a recorded beep silent.
        if (g_beepRecorders > 0) {
            g_beeps.emplace_back(frequencyHz, durationMs);
            return;
        }
    }
    // The system beep belongs to the GUI thread; without a GUI there is no sound.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr) {
        return;
    }
    if (IsGuiThread()) {
        QApplication::beep();
    } else {
        PostToGuiThread([] { QApplication::beep(); });
    }
}

BeepRecorder::BeepRecorder()
{
    std::lock_guard lock(g_beepMutex);
    // Only the first of several overlapping recorders clears the list; a later one shares what has
    // been gathered so far.
    if (g_beepRecorders++ == 0) {
        g_beeps.clear();
    }
}

BeepRecorder::~BeepRecorder()
{
    std::lock_guard lock(g_beepMutex);
    --g_beepRecorders;
}

std::vector<std::pair<unsigned, unsigned>> BeepRecorder::Beeps() const
{
    std::lock_guard lock(g_beepMutex);
    return g_beeps;
}
