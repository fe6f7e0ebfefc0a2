/*
 * Checks the typed getters and writers of CIni: which texts count as numbers or yes, what comes
 * back when they do not, and which bytes the writers produce. A key that exists but holds no
 * usable number reads as 0, while the default is returned for a missing key or file. The object
 * carries state between calls: a section passed to one call stays in force for the next, and
 * valueBuffer holds the text of an earlier read. The last tests cover how a file name is completed
 * to a full path.
 */
#include <clocale>

#include "SettingsTestSupport.h"
#include "settings/Ini.h"

namespace {

using IniTest = SettingsFolderTest;

TEST_F(IniTest, GetIntTakesTheLeadingNumber)
{
    WriteFile(Path("a.ini"),
              "[S]\r\nmixed=12abc\r\nletters=abc\r\nsigned= -42\r\nplus=+7\r\nhuge=99999999999\r\n");
    CIni ini(Path("a.ini"), "S", 1);
    // Reading stops at the first character that does not fit, so "12abc" gives 12 and "abc" gives
    // 0 instead of the default. A number too large for an int is held at the largest one,
    // 2147483647.
    struct Case
    {
        const char* key;
        int expected;
    } cases[] = {{"mixed", 12}, {"letters", 0},       {"signed", -42},
                 {"plus", 7},   {"huge", 2147483647}, {"missing", 77}};
    for (const auto& c : cases) {
        EXPECT_EQ(ini.GetInt(c.key, 77), c.expected) << c.key;
    }
}

TEST_F(IniTest, GetDoubleAcceptsCommaOrPoint)
{
    WriteFile(Path("a.ini"), "[S]\r\nc=0,06\r\np=0.06\r\nneg=-1,5\r\nnegp=-2.5\r\nbig=1,5e3\r\nword=abc\r\n");
    CIni ini(Path("a.ini"), "S", 1);
    // "word" exists but holds no number, so it reads as 0.0; only "missing" gets 300.0.
    struct Case
    {
        const char* key;
        double expected;
    } cases[] = {{"c", 0.06},     {"p", 0.06},   {"neg", -1.5},     {"negp", -2.5},
                 {"big", 1500.0}, {"word", 0.0}, {"missing", 300.0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ini.GetDouble(c.key, 300.0), c.expected) << c.key;
    }
    // The default goes through the same six significant digits as a write.
    EXPECT_DOUBLE_EQ(ini.GetDouble("missing", 0.1234567), 0.123457);
    // A default leaves its text in the buffer just as a value from the file would.
    EXPECT_STREQ(ini.valueBuffer, "0.123457");
}

TEST_F(IniTest, WordsForInfinityAndNotANumberReadAsNoNumber)
{
    WriteFile(Path("a.ini"), "[S]\r\ni=inf\r\nn=-nan\r\nw=Infinity\r\nh=1e999\r\np=.5\r\n");
    CIni ini(Path("a.ini"), "S", 1);
    // 1e999 is beyond the range of a double and is treated like the words. The result is 0 and not
    // the default 7, because the keys are there.
    for (const char* key : {"i", "n", "w", "h"}) {
        EXPECT_EQ(ini.GetDouble(key, 7.0), 0.0) << key;
        EXPECT_EQ(ini.GetFloat(key, 7.0f), 0.0f) << key;
    }
    EXPECT_DOUBLE_EQ(ini.GetDouble("p", 7.0), 0.5);
}

TEST_F(IniTest, AFloatKeyBeyondTheFloatRangeReadsAsNoNumber)
{
    // Narrowed as it stands, 1e39 would become an infinity in a sonde's
    // coefficients.
    WriteFile(Path("a.ini"), "[S]\r\nbig=1e39\r\nneg=-1e39\r\nmax=3.4e38\r\n");
    CIni ini(Path("a.ini"), "S", 1);
    EXPECT_EQ(ini.GetFloat("big", 7.0f), 0.0f);
    EXPECT_EQ(ini.GetFloat("neg", 7.0f), 0.0f);
    // 3.4e38 lies just below the largest float, about 3.4028e38, so the check must not cut off
    // values near the limit.
    EXPECT_FLOAT_EQ(ini.GetFloat("max", 7.0f), 3.4e38f);
    EXPECT_DOUBLE_EQ(ini.GetDouble("big", 7.0), 1e39);
}

TEST_F(IniTest, GetFloatUsesThePointOnly)
{
    WriteFile(Path("a.ini"), "[S]\r\np=1.25\r\nc=1,25\r\n");
    CIni ini(Path("a.ini"), "S", 1);
    EXPECT_FLOAT_EQ(ini.GetFloat("p", 0.0f), 1.25f);
    // The comma ends the number here, so "1,25" reads as 1, whereas GetDouble takes a comma as the
    // decimal sign.
    EXPECT_FLOAT_EQ(ini.GetFloat("c", 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(ini.GetFloat("missing", 2.5f), 2.5f);
}

TEST_F(IniTest, BooleanForms)
{
    WriteFile(Path("a.ini"),
              "[S]\r\nYES=YES\r\nyes=yes\r\none=1\r\nNo=No\r\nzero=0\r\ntwo=2\r\ntrue=true\r\n");
    CIni ini(Path("a.ini"), "S", 1);
    // GetBool takes "yes" in either case or 1 as true. GetBoolNum goes by the leading number and
    // takes anything but 0 as true. So "two" is true only as a number, and "YES" only as a word.
    struct Case
    {
        const char* key;
        bool yesNo;
        bool numeric;
    } cases[] = {{"YES", true, false},   {"one", true, true},  {"No", false, false},
                 {"zero", false, false}, {"two", false, true}, {"true", false, false}};
    for (const auto& c : cases) {
        // The default passed is the opposite of the expected result, so a getter that fell back on
        // it would fail.
        EXPECT_EQ(ini.GetBool(c.key, !c.yesNo), c.yesNo) << c.key;
        EXPECT_EQ(ini.GetBoolNum(c.key, !c.numeric), c.numeric) << c.key;
    }
    for (bool dflt : {true, false}) {
        EXPECT_EQ(ini.GetBool("missing", dflt), dflt);
        EXPECT_EQ(ini.GetBoolNum("missing", dflt), dflt);
    }
}

TEST_F(IniTest, WritersUseFixedFormats)
{
    CIni ini(Path("w.ini"), "S", 1);
    // The low byte of 256 is zero, so narrowing the argument to eight bits before the test would
    // write "no".
    ini.WriteBool("b256", 256);
    ini.WriteBool("b0", 0);
    // Doubles are written with six significant digits, so 1234567 loses its last digit and comes
    // out as 1.23457e+06.
    ini.WriteDouble("big", 1234567.0);
    ini.WriteDouble("small", 0.06);
    ini.WriteDouble("tiny", 0.00001234);
    ini.WriteFloat("f", 1.35f);
    ini.WriteInt("i", -17);
    ini.WriteString("s", "text with = sign");
    EXPECT_EQ(ReadFile(Path("w.ini")), "[S]\r\nb256=yes\r\nb0=no\r\nbig=1.23457e+06\r\nsmall=0.06\r\n"
                                       "tiny=1.234e-05\r\nf=1.35\r\ni=-17\r\ns=text with = sign\r\n");
    // Only the first "=" of a line splits key from value; later ones belong to the value.
    EXPECT_EQ(ini.GetString("s", nullptr), "text with = sign");
}

TEST_F(IniTest, NumbersIgnoreTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because the string setlocale returns may be overwritten by the next call.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        GTEST_FAIL() << "the locale de_DE.UTF-8 is missing: scripts/setup generates it";
    }
    CIni ini(Path("w.ini"), "S", 1);
    ini.WriteDouble("d", 0.5);
    ini.WriteFloat("f", 2.25f);
    const double d = ini.GetDouble("d", 0.0);
    const float f = ini.GetFloat("f", 0.0f);
    const double dflt = ini.GetDouble("missing", 1.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(ReadFile(Path("w.ini")), "[S]\r\nd=0.5\r\nf=2.25\r\n");
    EXPECT_DOUBLE_EQ(d, 0.5);
    EXPECT_FLOAT_EQ(f, 2.25f);
    EXPECT_DOUBLE_EQ(dflt, 1.5);
}

TEST_F(IniTest, SectionIsStickyAcrossCalls)
{
    WriteFile(Path("a.ini"), "[First]\r\nk=1\r\n[Second]\r\nk=2\r\n");
    CIni ini(Path("a.ini"), "First", 1);
    // The section passed here replaces "First" in the object, so the next read and the write of
    // "n" both go to "Second".
    EXPECT_EQ(ini.GetInt("k", 0, "Second"), 2);
    EXPECT_EQ(ini.GetInt("k", 0), 2);
    ini.WriteInt("n", 5);
    EXPECT_EQ(ini.GetInt("n", 0, "Second"), 5);
    EXPECT_EQ(ini.GetInt(std::string("First"), "k", 0), 1);
    EXPECT_EQ(ini.section, "First");
}

TEST_F(IniTest, SectionFirstFormsForward)
{
    CIni ini(Path("a.ini"), "Other", 1);
    // The name has brackets of its own, so its header line carries two pairs. Reading has to take
    // off just the outer pair for the section to be found again.
    const std::string section = "[Tue Dec  5 09:07:03]";
    ini.WriteString(section, "USB write", std::string("err3"));
    ini.WriteInt(section, "n", 4);
    ini.WriteFloat(section, "f", 1.5f);
    ini.WriteBool(section, "b", true);
    EXPECT_EQ(ini.GetString(section, std::string("USB write"), ""), "err3");
    EXPECT_EQ(ini.GetProfileString(section, std::string("n"), ""), "4");
    EXPECT_DOUBLE_EQ(ini.GetDouble(section, "f", 0.0), 1.5);
    EXPECT_EQ(ini.GetInt(section, "n", 0), 4);
    EXPECT_TRUE(ini.GetBool(section, "b", false));
    EXPECT_EQ(ReadFile(Path("a.ini")),
              "[[Tue Dec  5 09:07:03]]\r\nUSB write=err3\r\nn=4\r\nf=1.5\r\nb=yes\r\n");
}

TEST_F(IniTest, GetProfileStringLeavesTheValueBufferAlone)
{
    WriteFile(Path("a.ini"), "[S]\r\na=first\r\nb=second\r\n");
    CIni ini(Path("a.ini"), "S", 1);
    EXPECT_EQ(ini.GetString("a", ""), "first");
    EXPECT_EQ(ini.GetProfileString("b", ""), "second");
    // GetString filled the buffer with "first"; GetProfileString returns its text without touching
    // it.
    EXPECT_STREQ(ini.valueBuffer, "first");
}

TEST_F(IniTest, FileNamesCompleteAgainstTheProgramFolder)
{
    CIni ini(1);
    EXPECT_EQ(ini.GetFileName(), ProgramFolder() + ExecutableBaseName() + ".ini");
    EXPECT_EQ(ini.section, ExecutableBaseName());

    ini.SetFileName("Ressources/OvZEV.tol");
    EXPECT_EQ(ini.GetFileName(), ProgramFolder() + "Ressources/OvZEV.tol");
    ini.SetFileName(Path("abs.ini"));
    EXPECT_EQ(ini.GetFileName(), Path("abs.ini"));
    // A path written on Windows is kept as it stands and reads as missing.
    ini.SetFileName("c:\\temp\\x.hed");
    EXPECT_EQ(ini.GetFileName(), "c:\\temp\\x.hed");
    EXPECT_EQ(ini.GetInt("k", 3, "S"), 3);

    // An empty file name and an empty section fall back to the same names as the constructor
    // without them.
    CIni named(std::string(), "", 1);
    EXPECT_EQ(named.GetFileName(), ProgramFolder() + ExecutableBaseName() + ".ini");
    EXPECT_EQ(named.section, ExecutableBaseName());
}

TEST_F(IniTest, ARelativeNameLeadsToTheProgramFolderWhereverTheProgramStarted)
{
    const auto previous = std::filesystem::current_path();
    std::filesystem::create_directories(folder / "cwd" / "Ressources");
    WriteFile(Path("cwd/Ressources/here.ini"), "[S]\r\nk=1\r\n");
    std::filesystem::current_path(folder / "cwd");
    CIni ini(1);
    ini.SetFileName("Ressources/here.ini");
    const std::string kept = ini.GetFileName();
    const int keptValue = ini.GetInt("k", 0, "S");
    // No file of this name was made in the start folder, and the name is completed in the same way
    // as the one that has a file there.
    ini.SetFileName("Ressources/elsewhere.ini");
    const std::string completed = ini.GetFileName();
    // With 0 as the last argument the name is completed against the current folder, not the
    // program's.
    CIni local("x.ini", "S", 0);
    const std::string cwdCompleted = local.GetFileName();
    // Names and value were collected in locals while the folder was changed, so it can be put back
    // before the checks.
    std::filesystem::current_path(previous);
    // A file of that name in the folder the program was started from is not
    // the program's file.
    EXPECT_EQ(kept, ProgramFolder() + "Ressources/here.ini");
    EXPECT_EQ(keptValue, 0);
    EXPECT_EQ(completed, ProgramFolder() + "Ressources/elsewhere.ini");
    EXPECT_EQ(cwdCompleted, (folder / "cwd").string() + "/x.ini");
}

} // namespace
