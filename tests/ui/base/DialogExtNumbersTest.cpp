/*
 * Drives the number readers and writers of a dialog through a single edit control: text set in the
 * control is read back as an int or a double, and a number written to it is checked as text. A
 * recorder captures the message boxes that the readers raise, so a test can compare both the
 * result and the complaint. The last cases call the formatting function directly and check dialog
 * creation and tooltips. Controls exist only once Create() has run, which the shared fixture does
 * in its constructor.
 */
#include <climits>
#include <clocale>
#include <gtest/gtest.h>

#include "platform/MessageBox.h"
#include "platform/MessageBoxRecorder.h"
#include "settings/NumberText.h"
#include "support/TestApplication.h"
#include "ui/base/DialogExt.h"

namespace {

constexpr int kEdit = 1204;
constexpr int kMissing = 4242;

DialogTemplate OneEdit()
{
    DialogTemplate t;
    t.id = 9001;
    t.cx = 100;
    t.cy = 30;
    t.controls = {{kEdit, ControlKind::Edit, "", 5, 5, 60, 12, CS_TABSTOP}};
    return t;
}

// A base class, because bases are constructed before members: the application exists by the time
// NumberDialog builds its `dialog` member.
struct WithApplication
{
    WithApplication() { EnsureTestApplication(); }
};

struct NumberDialog : WithApplication
{
    CDialogExt dialog{OneEdit()};
    NumberDialog() { dialog.Create(); }
};

// Put into the output before each read. No accepted case yields it, so finding it afterwards shows
// that a refused text left the caller's variable alone.
constexpr int kOld = -12345;

struct IntCase
{
    const char* text;
    bool accepted;
    int value; // kOld: left as it was
};

// Acceptance depends on the characters, not on whether they form a number: "-" and "1-2" pass and
// give what their leading part is worth, 0 and 1. Values outside int stop at INT_MIN or INT_MAX,
// and empty text is 0 without a box.
TEST(DialogExtNumbers, TheIntegerReaderAcceptsDigitsAndMinusSignsOnly)
{
    NumberDialog ui;
    const IntCase cases[] = {
        {"", true, 0},
        {"12", true, 12},
        {"-42", true, -42},
        {"-", true, 0},
        {"1-2", true, 1},
        {"2147483647", true, INT_MAX},
        {"2147483648", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"-99999999999", true, INT_MIN},
        {"1234567890123456789012345", true, INT_MAX}, // read as its first 19 digits
        {"12a", false, kOld},
        {" 12", false, kOld},
        {"2,5", false, kOld},
        {"1.5", false, kOld},
        {"+3", false, kOld},
        {"-0", true, 0},
        {"0x10", false, kOld},
    };
    for (const auto& c : cases) {
        MessageBoxRecorder boxes;
        ui.dialog.SetDlgItemText(kEdit, c.text);
        int value = kOld;
        EXPECT_EQ(ui.dialog.GetDlgItemNumber(kEdit, &value), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        if (c.accepted) {
            EXPECT_EQ(boxes.Count(), 0u) << '"' << c.text << '"';
        } else {
            // ASSERT, because Last() is read next and needs a recorded box.
            ASSERT_EQ(boxes.Count(), 1u) << '"' << c.text << '"';
            EXPECT_EQ(boxes.Last().text, "Please enter a number.");
            // 0xF0 keeps only the icon bits, so the button flags do not matter here.
            EXPECT_EQ(boxes.Last().flags & 0xF0, static_cast<unsigned>(MB_ICONSTOP));
        }
    }
}

struct DoubleCase
{
    const char* text;
    bool accepted;
    double value;
};

// A letter or a comma refuses the whole text, which also keeps out nan, inf, hex and exponents.
// Otherwise the leading number counts: "1.2.3" gives 1.2 and a lone "." gives 0.
TEST(DialogExtNumbers, TheDecimalReaderAcceptsAPointButNoCommaOrExponent)
{
    NumberDialog ui;
    const DoubleCase cases[] = {
        {"", true, 0.0},
        {"2.5", true, 2.5},
        {"-0.25", true, -0.25},
        {"-.5", true, -0.5},
        {"-", true, 0.0},
        {".", true, 0.0},
        {"1.2.3", true, 1.2},
        {"12345678901234567890.5", true, 1234567890123456789.0}, // cut to 19 characters
        {"2,5", false, kOld},
        {"1e3", false, kOld},
        {"nan", false, kOld},
        {" 1", false, kOld},
        // A word for infinity or a number beyond double never reaches the caller.
        {"inf", false, kOld},
        {"1e999", false, kOld},
        {"0x10", false, kOld},
        {"-0", true, 0.0},
    };
    for (const auto& c : cases) {
        MessageBoxRecorder boxes;
        ui.dialog.SetDlgItemText(kEdit, c.text);
        double value = kOld;
        EXPECT_EQ(ui.dialog.GetDlgItemDouble(kEdit, &value), c.accepted) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(boxes.Count(), c.accepted ? 0u : 1u) << '"' << c.text << '"';
        if (!c.accepted && boxes.Count() == 1) {
            EXPECT_EQ(boxes.Last().text, "Please enter a number.");
            EXPECT_EQ(boxes.Last().flags & 0xF0, static_cast<unsigned>(MB_ICONSTOP));
        }
    }
}

// Unlike a refused text, a missing control overwrites the output with 0, so a default kept in the
// variable is lost. The icon is information, not stop.
TEST(DialogExtNumbers, AMissingItemWarnsNoValueReadAndGivesZero)
{
    NumberDialog ui;
    MessageBoxRecorder boxes;
    int number = 7;
    double decimal = 7.0;
    EXPECT_FALSE(ui.dialog.GetDlgItemNumber(kMissing, &number));
    EXPECT_FALSE(ui.dialog.GetDlgItemDouble(kMissing, &decimal));
    EXPECT_EQ(number, 0);
    EXPECT_EQ(decimal, 0.0);
    ASSERT_EQ(boxes.Count(), 2u);
    for (const auto& box : boxes.Boxes()) {
        EXPECT_EQ(box.text, "No value read");
        EXPECT_EQ(box.flags & 0xF0, static_cast<unsigned>(MB_ICONINFORMATION));
    }
    // Writers to a missing item do nothing and say nothing.
    ui.dialog.SetDlgItemNumber(kMissing, 5, -1, -1);
    ui.dialog.SetDlgItemDouble(kMissing, 5.0, 2, false);
    EXPECT_EQ(boxes.Count(), 2u);
}

// A bound of -1 switches that side off, while 0 is a real bound: 5 within -1..0 becomes 0, and so
// does -7 within 0..-1.
TEST(DialogExtNumbers, TheIntegerWriterClampsToTheBoundsItIsGiven)
{
    NumberDialog ui;
    struct Case
    {
        int value;
        // The bounds are short but the value is int and must be compared as int: 40000 narrowed to
        // short would be -25536 and end at 500 instead of 10000.
        short minimum, maximum;
        const char* shown;
    };
    const Case cases[] = {
        {150, 80, 100, "100"},
        {5, 80, -1, "80"},
        {-7, -1, -1, "-7"},
        {5, -1, 0, "0"},
        {-7, 0, -1, "0"},
        {90, 80, 100, "90"},
        {INT_MIN, -1, -1, "-2147483648"},
        {40000, 500, 10000, "10000"},
    };
    for (const auto& c : cases) {
        ui.dialog.SetDlgItemNumber(kEdit, c.value, c.minimum, c.maximum);
        EXPECT_EQ(ui.dialog.GetDlgItemText(kEdit), c.shown)
            << c.value << " " << c.minimum << ".." << c.maximum;
    }
}

// Negative zero counts as zero for the blank. With no decimals the point stays, as in "5.", and
// 1e20 is written out in full, not with an exponent.
TEST(DialogExtNumbers, TheDecimalWriterShowsItsDecimalsOrABlankForZero)
{
    NumberDialog ui;
    struct Case
    {
        double value;
        short decimals;
        bool blankIfZero;
        const char* shown;
    };
    const Case cases[] = {
        {0.0, 2, true, ""},       {0.0, 2, false, "0.00"},
        {1.5, 3, false, "1.500"}, {-0.0, 1, true, ""},
        {50.0, 1, true, "50.0"},  {-12.345, 2, false, "-12.35"},
        {5.0, 0, false, "5."},    {1e20, 1, false, "100000000000000000000.0"},
    };
    for (const auto& c : cases) {
        ui.dialog.SetDlgItemDouble(kEdit, c.value, c.decimals, c.blankIfZero);
        EXPECT_EQ(ui.dialog.GetDlgItemText(kEdit), c.shown) << c.value << " with " << c.decimals;
    }
}

TEST(DialogExtNumbers, NumbersKeepTheDecimalPointUnderACommaLocale)
{
    NumberDialog ui;
    // Copied at once, since a later setlocale() may overwrite the storage behind the returned
    // pointer.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.utf8") == nullptr) {
        GTEST_SKIP() << "no German locale on this machine";
    }
    ui.dialog.SetDlgItemDouble(kEdit, 2.5, 2, false);
    const std::string shown = ui.dialog.GetDlgItemText(kEdit);
    ui.dialog.SetDlgItemText(kEdit, "3.75");
    double value = 0.0;
    const bool accepted = ui.dialog.GetDlgItemDouble(kEdit, &value);
    // The results are in locals by now, so the process-wide locale is put back before any check
    // can fail.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(shown, "2.50");
    EXPECT_TRUE(accepted);
    EXPECT_DOUBLE_EQ(value, 3.75);
}

// Repeated # flags are accepted. 12.25 is an exact tie in binary and goes to the even digit,
// "12.2". A format that is not one plain floating-point conversion, such as "%d" or one with a
// trailing "%n", is replaced by six decimals.
TEST(DialogExtNumbers, CounterFormatsFollowTheirPrecisionAndFlags)
{
    struct Case
    {
        const char* format;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"%###.2f", 3.14159, "3.14"}, {"%###.2f", -0.004, "-0.00"},   {"%.0f", 2.4, "2"},
        {"%#.0f", 2.4, "2."},         {"%8.2f", 1.5, "    1.50"},     {"%.1f", 12.25, "12.2"},
        {"%d", 1.5, "1.500000"},      {"%###.2f%n", 1.0, "1.000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatWithFixedFormat(c.value, c.format), c.text) << c.format;
    }
}

// An unknown id is no error for Create(); only the control lookup comes back null. AddTool() needs
// a created dialog and an existing control, and its text becomes the control's own Qt tooltip.
TEST(DialogExtBase, AnUnknownTemplateGivesAnEmptyWindowAndTooltipsAttachByControlId)
{
    EnsureTestApplication();
    CDialogExt unknown(987654);
    EXPECT_TRUE(unknown.Create());
    EXPECT_EQ(unknown.GetDlgItem(kEdit), nullptr);

    CDialogExt dialog(OneEdit());
    EXPECT_FALSE(dialog.toolTip.AddTool("before", kEdit)) << "no tooltips before the dialog initialises";
    dialog.Create();
    EXPECT_TRUE(dialog.toolTip.IsCreated());
    EXPECT_TRUE(dialog.toolTip.AddTool("Resolution of the encoder", kEdit));
    EXPECT_EQ(dialog.GetDlgItem(kEdit)->toolTip(), QStringLiteral("Resolution of the encoder"));
    EXPECT_FALSE(dialog.toolTip.AddTool("nowhere", kMissing));
}

} // namespace
