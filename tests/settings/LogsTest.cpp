/*
 * Checks what the debug, trace and error logs write to their files in the program folder, and that
 * nothing is written while their switches are off. The fixture pins both the clock and the time
 * zone, so each stamp is known in advance and whole files can be compared byte for byte. Debug and
 * trace entries are appended as plain text, while errors go through the ini store as keys in a
 * section named after the stamp. That difference is why repeated errors replace each other and
 * repeated trace lines do not.
 */
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include "PreferencesTestSupport.h"
#include "settings/IniStore.h"

namespace {

// 2023-12-05 09:07:03 UTC.
constexpr std::int64_t kFixedTime = 1701767223;

class LogsTest : public PreferencesTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first and goes down last, so the clock and zone changes lie
        // wholly inside its lifetime.
        PreferencesTest::SetUp();
        const char* tz = std::getenv("TZ");
        // The text is copied at once because the setenv call below may invalidate the pointer that
        // getenv returned.
        savedTz = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        SetLogClock([] { return kFixedTime; });
    }
    void TearDown() override
    {
        SetLogClock(nullptr);
        // An unset TZ and an empty TZ mean different things to the C library, so each is restored
        // as it was. The tzset after this makes the library read the restored value.
        if (savedTz) {
            ::setenv("TZ", savedTz->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
        PreferencesTest::TearDown();
    }
    std::optional<std::string> savedTz;
};

TEST_F(LogsTest, StampIsTheFirstNineteenCharactersOfTheTimeTextInBrackets)
{
    // The day of the month is padded with a blank to two places, which keeps the text at 19
    // characters: 3+1+3+1+2+1+8.
    EXPECT_EQ(LogTimeStamp(kFixedTime), "[Tue Dec  5 09:07:03]");
    // Six days and one hour later: Tuesday the 5th becomes Monday the 11th and 09 becomes 10, with
    // the length unchanged by the two-digit day.
    EXPECT_EQ(LogTimeStamp(kFixedTime + 6 * 86400 + 3600), "[Mon Dec 11 10:07:03]");
}

TEST_F(LogsTest, LogsWriteNothingWhileTheirSwitchIsOff)
{
    // No switch is set here, so the test relies on all three being off once SetUp is done.
    DebugLog("USB::SearchTrameHeader. Counter :%X\n", 0x1F);
    CPreferences::CreateTraceLog("a", "b");
    CPreferences::WriteErrorLog("USB read", "err1");
    EXPECT_FALSE(std::filesystem::exists(ProgramPath("Debug_ZEV.log")));
    EXPECT_FALSE(std::filesystem::exists(ProgramPath("Trace_ZEV.log")));
    EXPECT_FALSE(std::filesystem::exists(ProgramPath("error_ZEV.log")));
}

TEST_F(LogsTest, DebugEntriesAreTheStampFollowedByTheText)
{
    g_settings.debugFile = true;
    DebugLog("USB::SearchTrameHeader. Counter :%X\n", 0x1F);
    DebugLog("second");
    // The line break between the entries comes from the first text itself; the log adds none, so
    // the second entry ends without one.
    EXPECT_EQ(ReadFile(ProgramPath("Debug_ZEV.log")),
              "[Tue Dec  5 09:07:03]USB::SearchTrameHeader. Counter :1F\n[Tue Dec  5 09:07:03]second");
}

TEST_F(LogsTest, ALongDebugTextIsCutAt1023Characters)
{
    g_settings.debugFile = true;
    const std::string longText(5000, 'z');
    DebugLog("%s", longText.c_str());
    // The limit counts the text without its stamp: 21 characters of stamp plus 1023 of text make a
    // file of 1044.
    EXPECT_EQ(ReadFile(ProgramPath("Debug_ZEV.log")), "[Tue Dec  5 09:07:03]" + std::string(1023, 'z'));
}

TEST_F(LogsTest, TraceEntriesHaveDoubleBracketsAndNoLineEnd)
{
    g_settings.debugTrace = true;
    CPreferences::CreateTraceLog("LAS export", "start");
    CPreferences::CreateTraceLog("LAS export", "end");
    EXPECT_EQ(ReadFile(ProgramPath("Trace_ZEV.log")),
              "[[Tue Dec  5 09:07:03]] LAS export - start[[Tue Dec  5 09:07:03]] LAS export - end");
}

TEST_F(LogsTest, ATraceLogThatCannotOpenIsReportedWithTheStopIcon)
{
    g_settings.debugTrace = true;
    // A folder that already has the log's name makes the open fail with EISDIR, whatever rights
    // the test runs under.
    std::filesystem::create_directory(ProgramPath("Trace_ZEV.log"));
    CPreferences::CreateTraceLog("a", "b");
    ASSERT_EQ(boxes->Count(), 1u);
    EXPECT_EQ(boxes->Last().text, "Trouble opening or create file. " + ProgramPath("Trace_ZEV.log") + "\n" +
                                      std::strerror(EISDIR));
    // The icon sits in bits 4 to 7 of the flags, so the mask keeps the button choice out of the
    // comparison.
    EXPECT_EQ(boxes->Last().flags & 0xF0u, static_cast<unsigned>(MB_ICONSTOP));
}

TEST_F(LogsTest, ErrorsOfOneSecondShareASectionAndTheLaterValueWins)
{
    g_settings.errorTracing = true;
    CPreferences::WriteErrorLog("USB write", "err3");
    CPreferences::WriteErrorLog("USB read", "err1");
    CPreferences::WriteErrorLog("USB write", "err4");
    // The third entry overwrites err3 where it stands, so "USB write" stays ahead of "USB read".
    // The stamp's own brackets are part of the section name, hence the doubled ones in the file.
    EXPECT_EQ(ReadFile(ProgramPath("error_ZEV.log")),
              "[[Tue Dec  5 09:07:03]]\r\nUSB write=err4\r\nUSB read=err1\r\n");
}

TEST_F(LogsTest, AnErrorWithoutATextIsStillOneKeyThatTheLaterEntryReplaces)
{
    // A driver status the link has no text for is reported under an empty key.
    g_settings.errorTracing = true;
    CPreferences::WriteErrorLog("", "err1052");
    CPreferences::WriteErrorLog("", "err5570");
    EXPECT_EQ(ReadFile(ProgramPath("error_ZEV.log")), "[[Tue Dec  5 09:07:03]]\r\n=err5570\r\n");
    // The section is asked for with one pair of brackets, the other pair being ini syntax. "none"
    // would come back if the empty key could not be found.
    EXPECT_EQ(IniReadString(ProgramPath("error_ZEV.log"), "[Tue Dec  5 09:07:03]", "", "none"), "err5570");
}

TEST_F(LogsTest, ErrorsFromTwoThreadsInOneSecondAreAllKept)
{
    g_settings.errorTracing = true;
    constexpr int kPerThread = 100;
    // The place name keeps the keys of the two threads apart, so no entry may replace another and
    // a missing key means an update was lost.
    auto report = [](const char* place) {
        for (int i = 0; i < kPerThread; ++i) {
            CPreferences::WriteErrorLog(std::string(place) + " error " + std::to_string(i),
                                        "err" + std::to_string(i));
        }
    };
    std::thread receive(report, "receive"), writer(report, "writer");
    receive.join();
    writer.join();
    const std::string log = ProgramPath("error_ZEV.log");
    // Both threads may find the section absent at first; it must still be created once.
    EXPECT_EQ(IniSectionNames(log), std::vector<std::string>{"[Tue Dec  5 09:07:03]"});
    for (const char* place : {"receive", "writer"}) {
        for (int i = 0; i < kPerThread; ++i) {
            EXPECT_EQ(IniReadString(log, "[Tue Dec  5 09:07:03]",
                                    std::string(place) + " error " + std::to_string(i), "lost"),
                      "err" + std::to_string(i));
        }
    }
}

} // namespace
