/*
 * Checks the text CPreferences::WriteKey produces for each value type, first under the locale in
 * force and then under one with a decimal comma. Both tests compare the output of AllKeyLines with
 * the same expected bytes, so a new value type needs a line in both.
 */
#include <clocale>
#include <sstream>

#include <gtest/gtest.h>

#include "settings/Preferences.h"

namespace {

std::string AllKeyLines()
{
    std::ostringstream out;
    CPreferences::WriteKey("Title", std::string("Well 7, north"), out);
    CPreferences::WriteKey("Step", std::uint16_t{65535}, out);
    CPreferences::WriteKey("Count", -12, out);
    CPreferences::WriteKey("Half", 0.5, out);
    CPreferences::WriteKey("Depth", 300.0, out);
    CPreferences::WriteKey("Neg", -1234.5678, out);
    CPreferences::WriteKey("Coef", 1.5f, out);
    CPreferences::WriteKey("One", YesNoFlag{1}, out);
    CPreferences::WriteKey("Two", YesNoFlag{2}, out);
    CPreferences::WriteKey("Zero", YesNoFlag{0}, out);
    return out.str();
}

// Floats and doubles get six decimals, so -1234.5678 is filled up to -1234.567800. Only a flag of
// exactly 1 gives "yes"; 2 gives "no" just like 0.
const char* const kExpected = "Title=Well 7, north\r\n"
                              "Step=65535\r\n"
                              "Count=-12\r\n"
                              "Half=0.500000\r\n"
                              "Depth=300.000000\r\n"
                              "Neg=-1234.567800\r\n"
                              "Coef=1.500000\r\n"
                              "One=yes\r\n"
                              "Two=no\r\n"
                              "Zero=no\r\n";

TEST(KeyLines, EachValueTypeHasItsFixedText)
{
    EXPECT_EQ(AllKeyLines(), kExpected);
}

TEST(KeyLines, SameBytesUnderADecimalCommaLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        GTEST_FAIL() << "the locale de_DE.UTF-8 is missing: scripts/setup generates it";
    }
    // The global C++ locale too, in case a stream picks it up.
    const std::locale savedGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
    const std::string lines = AllKeyLines();
    // Setting a named global C++ locale also sets the C locale, so the saved C locale is put back
    // after it.
    std::locale::global(savedGlobal);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(lines, kExpected);
}

} // namespace
