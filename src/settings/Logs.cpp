// The debug, trace and error logs of CPreferences.
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "settings/Preferences.h"
#include "settings/SettingsGlobals.h"

namespace {

// Null means the system clock; SetLogClock puts another source of Unix seconds in its place.
std::atomic<LogClock> g_logClock{nullptr};

// One write per entry, so that entries of two threads never interleave.
bool AppendEntry(const std::string& path, const std::string& entry)
{
    // O_APPEND moves each write to the current end of the file, so entries added meanwhile through
    // another descriptor are not overwritten.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (done < entry.size()) {
        // A write may take only part of the bytes; the loop goes on from `done`. After EINTR
        // nothing was written, so the same piece is tried again.
        ssize_t n = ::write(fd, entry.data() + done, entry.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // close stands first so that the descriptor is released even after a failed write; its own
    // failure also makes the result false.
    return ::close(fd) == 0 && ok;
}

} // namespace

// Local time without the year; a day of 5 is padded with a blank and an hour of 9 with a zero, so
// the usual stamp keeps one width.
std::string LogTimeStamp(std::int64_t unixSeconds)
{
    static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!::localtime_r(&t, &local)) {
        return "[]";
    }
    char stamp[40];
    // The double modulo keeps the index inside the name table even for a negative field: -1 gives
    // 6.
    std::snprintf(stamp, sizeof stamp, "[%s %s %2d %02d:%02d:%02d]", kDays[(local.tm_wday % 7 + 7) % 7],
                  kMonths[(local.tm_mon % 12 + 12) % 12], local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return stamp;
}

std::string LogTimeStampNow()
{
    // Loaded once, so that the pointer tested is the pointer called even if SetLogClock runs in
    // between.
    const LogClock clock = g_logClock.load();
    return LogTimeStamp(clock ? clock() : static_cast<std::int64_t>(std::time(nullptr)));
}

void SetLogClock(LogClock clock)
{
    g_logClock = clock;
}

void DebugLog(const char* format, ...)
{
    if (!g_settings.debugFile) {
        return;
    }
    // vsnprintf never writes past the buffer: a longer text is cut.
    char text[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) {
        return;
    }
    // Nothing is put between stamp and text, nor a line end after it: the caller's format has to
    // bring both.
    AppendEntry(ProgramFolder() + kDebugLogFileName, LogTimeStampNow() + text);
}

void CPreferences::CreateTraceLog(const std::string& first, const std::string& second)
{
    if (!g_settings.debugTrace) {
        return;
    }
    try {
        const std::string path = ProgramFolder() + kTraceLogFileName;
        std::string entry = "[";
        entry.append(LogTimeStampNow()).append("] ").append(first).append(" - ").append(second);
        if (!AppendEntry(path, entry)) {
            AfxMessageBox("Trouble opening or create file. " + path + "\n" + std::strerror(errno),
                          MB_ICONSTOP);
        }
    } catch (...) {
        // A fixed buffer on the stack serves here because the exception may have been a failed
        // allocation.
        char text[128];
        std::snprintf(text, sizeof text, "Function: %s\nFile: %s\nLine: %d\n", "CPreferences::CreateTraceLog",
                      "Preferences", __LINE__);
        OutputDebugString(text);
    }
}

// The log is opened anew for each call and only while errorTracing is set; otherwise the call
// leaves no trace.
void CPreferences::WriteErrorLog(const std::string& key, const std::string& value)
{
    if (!g_settings.errorTracing) {
        return;
    }
    CIni log(ProgramFolder() + kErrorLogFileName, 1);
    log.WriteString(LogTimeStampNow(), key, value);
}
