/*
 * Checks how a dialog template, a list of controls placed in dialog units, turns into a window of
 * Qt widgets with the expected pixels, styles, texts and shortcut links. A test fills a
 * DialogTemplate, gives it to a RecordingDialog and calls Create; from then on it reaches the
 * controls by id through GetDlgItem and the text, check and state calls. EnsureTestApplication has
 * to come before the first font or widget. The pixel figures all rest on the font measured in the
 * first test, so a missing font makes the geometry tests fail along with it.
 */
#include <QComboBox>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "RecordingDialog.h"
#include "support/TestApplication.h"

namespace {

// DejaVu Sans at 8 points is 11 pixels; its dialog base units are 7 x 13.
DialogTemplate SmallTemplate()
{
    // Returned by value, so a test can change its own copy, as the child dialog test does with the
    // size, without touching what the other tests see.
    DialogTemplate t;
    t.id = 900;
    t.caption = "Small";
    t.cx = 100;
    t.cy = 60;
    t.style = DS_CAPTION | DS_SYSMENU;
    t.fontFace = "DejaVu Sans";
    t.fontPointSize = 8;
    // The order of the entries carries meaning. Radio buttons 1310 and 1311 form one group because
    // only the first has CS_GROUP, and 1312 opens another with its own flag. Moving or inserting
    // entries here can change the groups, and adding an edit changes the count in the last test.
    t.controls = {
        {1204, ControlKind::Edit, "", 7, 9, 50, 14, CS_TABSTOP},
        {1445, ControlKind::ScrollBar, "", 58, 9, 10, 14, CS_NONE},
        {1206, ControlKind::ComboBox, "", 7, 30, 60, 50, CS_DROPDOWNLIST | CS_SORTED},
        {1300, ControlKind::Static, "Label", 1, 1, 3, 3, CS_HIDDEN},
        {1301, ControlKind::PushButton, "&Set", 70, 40, 25, 13, CS_DISABLED},
        {1302, ControlKind::Edit, "", 70, 5, 25, 12, CS_NUMBER},
        {1310, ControlKind::RadioButton, "A", 2, 45, 20, 10, CS_GROUP},
        {1311, ControlKind::RadioButton, "B", 22, 45, 20, 10, CS_NONE},
        {1312, ControlKind::RadioButton, "C", 42, 45, 20, 10, CS_GROUP},
    };
    return t;
}

TEST(DialogTemplate, TheTestFontIsInstalled)
{
    EnsureTestApplication();
    // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67 pixels, which rounds to the 11 expected
    // below.
    const QFont font = MakeDialogFont("DejaVu Sans", 8);
    // Qt silently substitutes another family for a missing font, so the resolved family is
    // compared, not the requested one. The assertion stops here because the measurements below
    // would mean nothing with a substitute.
    ASSERT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"))
        << "scripts/setup installs fonts-dejavu-core";
    const DialogBaseUnits base = BaseUnitsOf(font);
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(base.x, 7);
    EXPECT_EQ(base.y, 13);
}

TEST(DialogTemplate, MulDivRoundsHalfAwayFromZero)
{
    struct Case
    {
        int a, b, c, expected;
    };
    // The first three are real conversions: 50 * 7 / 4 = 87.5 gives 88, 7 * 7 / 4 = 12.25 gives 12
    // and 9 * 13 / 8 = 14.625 gives 15. The negative case shows that -87.5 goes to -88, away from
    // zero, and a zero divisor yields 0 here instead of a crash.
    const Case cases[] = {{50, 7, 4, 88}, {7, 7, 4, 12}, {9, 13, 8, 15}, {-50, 7, 4, -88}, {1, 1, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
    }
    // The product 6000000000 does not fit in 32 bits although the quotient does, so the
    // multiplication needs a wider type.
    EXPECT_EQ(MulDiv(2000000000, 3, 4), 1500000000); // no overflow in between
}

TEST(DialogTemplate, ControlsStandAtTheirDialogUnitRectanglesInPixels)
{
    EnsureTestApplication();
    RecordingDialog dialog(SmallTemplate());
    ASSERT_TRUE(dialog.Create());
    // Horizontal units are multiplied by 7 / 4 and vertical ones by 13 / 8: 100 gives 175, and 60
    // gives 97.5, rounded up to 98. This is the client area, without any caption or frame.
    EXPECT_EQ(dialog.Client()->size(), QSize(175, 98)); // 100 x 60 units
    struct Case
    {
        int id;
        QRect pixels;
    };
    // Position and size are rounded separately, not as left and right edges. For 1445 the left is
    // 101.5, so 102, and the width 17.5, so 18; rounding the right edge of 119 instead would leave
    // a width of 17.
    const Case cases[] = {
        {1204, QRect(12, 15, 88, 23)},  // 7,9 50x14: 12.25, 14.6, 87.5, 22.75
        {1445, QRect(102, 15, 18, 23)}, // 58 * 7 / 4 = 101.5
        {1301, QRect(123, 65, 44, 21)}, // 70, 40, 25 x 13
    };
    for (const auto& c : cases) {
        QWidget* widget = dialog.GetDlgItem(c.id);
        ASSERT_NE(widget, nullptr) << c.id;
        EXPECT_EQ(widget->geometry(), c.pixels) << c.id;
        EXPECT_EQ(widget->parentWidget(), dialog.Client());
    }
    // A combo's template height holds its list: only position and width count.
    const QRect combo = dialog.GetDlgItem(1206)->geometry();
    EXPECT_EQ(combo.topLeft(), QPoint(12, 49));
    EXPECT_EQ(combo.width(), 105);
    // The template height of 50 units would be 81.25 pixels, so a combo given its full template
    // height fails here.
    EXPECT_LT(combo.height(), 81);
}

TEST(DialogTemplate, FindsControlsByIdAndNothingForUnknownIds)
{
    EnsureTestApplication();
    RecordingDialog dialog(SmallTemplate());
    // Lookup before Create has to return null, not crash, because the constructor only takes the
    // template.
    EXPECT_EQ(dialog.GetDlgItem(1204), nullptr) << "no controls before the window exists";
    dialog.Create();
    EXPECT_NE(qobject_cast<QLineEdit*>(dialog.GetDlgItem(1204)), nullptr);
    EXPECT_NE(qobject_cast<QComboBox*>(dialog.GetDlgItem(1206)), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(4242), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(0), nullptr);
    // Writing to an unknown id reports failure, and reading from one gives an empty text, so
    // callers can't tell a missing control from an empty one by its text alone.
    EXPECT_FALSE(dialog.SetDlgItemText(4242, "x"));
    EXPECT_EQ(dialog.GetDlgItemText(4242), "");
}

TEST(DialogTemplate, StyleBitsShapeTheControls)
{
    EnsureTestApplication();
    RecordingDialog dialog(SmallTemplate());
    dialog.Create();
    EXPECT_FALSE(dialog.IsDlgItemVisible(1300));
    EXPECT_TRUE(dialog.IsDlgItemVisible(1204));
    EXPECT_FALSE(dialog.IsDlgItemEnabled(1301));
    EXPECT_FALSE(qobject_cast<QComboBox*>(dialog.GetDlgItem(1206))->isEditable());
    EXPECT_EQ(dialog.GetDlgItemText(1301), "&Set");

    // A number-only edit filters typing; the program may still write any text.
    auto* number = qobject_cast<QLineEdit*>(dialog.GetDlgItem(1302));
    // The key tests need a shown, active window, since a widget in an inactive one does not really
    // get the focus.
    ASSERT_TRUE(ShowActive(dialog));
    number->setFocus();
    // Each character is sent as its own key press, as typing would do it. The letter, the minus
    // and the comma are dropped, which leaves "12".
    for (const char* typed : {"1", "a", "2", "-", ","}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(typed));
        QApplication::sendEvent(number, &press);
    }
    EXPECT_EQ(dialog.GetDlgItemText(1302), "12");
    dialog.SetDlgItemText(1302, "2,5a");
    EXPECT_EQ(dialog.GetDlgItemText(1302), "2,5a");
}

TEST(DialogTemplate, ANumberOnlyEditHoldingADecimalStillTakesDigitsAndDeletions)
{
    EnsureTestApplication();
    RecordingDialog dialog(SmallTemplate());
    dialog.Create();
    auto* number = qobject_cast<QLineEdit*>(dialog.GetDlgItem(1302));
    ASSERT_TRUE(ShowActive(dialog));
    number->setFocus();
    dialog.SetDlgItemText(1302, "12.500"); // a page writes its value with decimals
    // SetDlgItemText gives no promise about the cursor here, so it is put at the end before the
    // deletions. Two backspaces turn "12.500" into "12.5", the 7 makes "12.57", and the period and
    // the letter are refused. A validator judging the whole text would block the digit as well,
    // because the text already holds a period.
    number->end(false);
    const auto type = [number](Qt::Key key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(number, &press);
    };
    type(Qt::Key_Backspace, QStringLiteral("\b"));
    type(Qt::Key_Backspace, QStringLiteral("\b"));
    type(Qt::Key_7, QStringLiteral("7"));
    type(Qt::Key_Period, QStringLiteral("."));
    type(Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(dialog.GetDlgItemText(1302), "12.57");
}

TEST(DialogTemplate, RadioButtonsAreExclusiveWithinTheirGroupOnly)
{
    EnsureTestApplication();
    RecordingDialog dialog(SmallTemplate());
    dialog.Create();
    dialog.CheckDlgButton(1310, BST_CHECKED);
    dialog.CheckDlgButton(1312, BST_CHECKED);
    // A real click runs Qt's own exclusivity, unlike CheckDlgButton. It has to clear 1310, from
    // the same group, and leave 1312 alone.
    qobject_cast<QRadioButton*>(dialog.GetDlgItem(1311))->click();
    EXPECT_EQ(dialog.IsDlgButtonChecked(1310), BST_UNCHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(1311), BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(1312), BST_CHECKED) << "C starts a group of its own";
    // The program can clear a checked radio button, which a person cannot.
    dialog.CheckDlgButton(1311, BST_UNCHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(1311), BST_UNCHECKED);
    // The first two ids are the range and the third is the button to check. It runs after 1311 was
    // cleared, so it also shows that the group still works with nothing checked.
    dialog.CheckRadioButton(1310, 1311, 1310);
    EXPECT_EQ(dialog.IsDlgButtonChecked(1310), BST_CHECKED);
}

TEST(DialogTemplate, AChildDialogEmbedsAtItsTemplatePositionInTheParentsClientArea)
{
    EnsureTestApplication();
    DialogTemplate outer = SmallTemplate();
    // The outer window is enlarged so that the page fits: it reaches 11 + 219 = 230 units across
    // and 20 + 154 = 174 down.
    outer.cx = 243;
    outer.cy = 190;
    DialogTemplate page;
    page.id = 502;
    page.style = DS_CHILD | DS_VISIBLE;
    page.x = 11;
    page.y = 20;
    page.cx = 219;
    page.cy = 154;
    page.controls = {{1204, ControlKind::Edit, "page edit", 10, 10, 40, 12, CS_TABSTOP}};

    // The window is declared before the child so that the child is destroyed first. In the other
    // order the window would delete its Qt child, which lives on the stack.
    RecordingDialog window(outer);
    window.Create();
    RecordingDialog child(page);
    ASSERT_TRUE(child.Create(&window));
    EXPECT_EQ(child.parentWidget(), window.Client());
    EXPECT_FALSE(child.isWindow());
    EXPECT_EQ(child.geometry(), QRect(19, 33, 383, 250)); // 11*7/4, 20*13/8, 219*7/4, 154*13/8
    EXPECT_EQ(child.GetDlgItemText(1204), "page edit");
    EXPECT_EQ(window.GetDlgItemText(1204), "")
        << "the window's own control of that id is found, not the page's";
    EXPECT_NE(window.GetSafeHwnd(), child.GetSafeHwnd());
    EXPECT_TRUE(IsWindowAlive(child.GetSafeHwnd()));
}

// The rightmost dark pixel of a control as drawn, -1 when nothing is dark.
int InkRight(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Comparing grey levels with a limit, not with black, also counts softened glyph edges
            // that are dark enough.
            if (qGray(image.pixel(x, y)) < 100) {
                right = std::max(right, x);
            }
        }
    }
    return right;
}

// A label's "&" marks the letter of its keyboard shortcut: the mark is not
// drawn, and the text reads back as it was given.
TEST(DialogTemplate, AStaticDrawsItsShortcutLetterWithoutTheMark)
{
    EnsureTestApplication();
    DialogTemplate t;
    t.cx = 200;
    t.cy = 60;
    t.controls = {
        {1217, ControlKind::Static, "Supply &Voltage", 2, 2, 90, 10, CS_NONE},
        {1204, ControlKind::Edit, "", 100, 2, 40, 12, CS_TABSTOP},
        {1218, ControlKind::Static, "Supply Voltage", 2, 20, 90, 10, CS_NONE},
        {1219, ControlKind::Static, "Nothing after me", 2, 40, 90, 10, CS_NONE},
    };
    RecordingDialog dialog(t);
    dialog.Create();
    dialog.show();
    Pump();
    const int plain = InkRight(dialog.GetDlgItem(1218));
    // Guards the comparisons that follow: if nothing were drawn, both labels would give -1 and
    // agree. The same words without a mark serve as the reference, with one pixel of tolerance for
    // glyph edges.
    ASSERT_GT(plain, 20);
    const int marked = InkRight(dialog.GetDlgItem(1217));
    EXPECT_GE(marked, plain - 1);
    EXPECT_LE(marked, plain + 1) << "no room taken by a drawn '&'";
    EXPECT_EQ(dialog.GetDlgItemText(1217), "Supply &Voltage");

    // The pages replace their captions at run time, also on the last label.
    dialog.SetDlgItemText(1219, "Supply &Voltage");
    Pump();
    const int last = InkRight(dialog.GetDlgItem(1219));
    EXPECT_GE(last, plain - 1);
    EXPECT_LE(last, plain + 1);
    EXPECT_EQ(dialog.GetDlgItemText(1219), "Supply &Voltage");
}

// A label's shortcut letter leads to the field after it; Qt would click a
// button that a label leads to, so a label never leads to a button.
TEST(DialogTemplate, ALabelsShortcutLeadsToTheNextFieldButNeverToAButton)
{
    EnsureTestApplication();
    DialogTemplate t;
    t.cx = 200;
    t.cy = 60;
    // Each label is followed by a different kind of control, and the group box sits between the
    // first label and its edit, so a search that takes simply the next entry fails.
    t.controls = {
        {1217, ControlKind::Static, "Supply &Voltage", 2, 2, 90, 10, CS_NONE},
        {1216, ControlKind::GroupBox, "", 0, 0, 200, 60, CS_NONE},
        {1204, ControlKind::Edit, "", 100, 2, 40, 12, CS_TABSTOP},
        {1218, ControlKind::Static, "&Remove the sonde", 2, 20, 90, 10, CS_NONE},
        {1146, ControlKind::PushButton, "Remove", 100, 20, 40, 12, CS_TABSTOP},
        {1219, ControlKind::Static, "&Keep", 2, 40, 90, 10, CS_NONE},
        {1203, ControlKind::CheckBox, "Keep", 100, 40, 40, 12, CS_TABSTOP},
    };
    RecordingDialog dialog(t);
    dialog.Create();
    const auto buddyOf = [&](int id) { return qobject_cast<QLabel*>(dialog.GetDlgItem(id))->buddy(); };
    EXPECT_EQ(buddyOf(1217), dialog.GetDlgItem(1204)) << "past the group box to the edit";
    EXPECT_NE(buddyOf(1218), dialog.GetDlgItem(1146));
    EXPECT_NE(buddyOf(1219), dialog.GetDlgItem(1203));
}

TEST(DialogTemplate, CreatingTwiceBuildsOnce)
{
    EnsureTestApplication();
    RecordingDialog dialog(SmallTemplate());
    EXPECT_TRUE(dialog.Create());
    EXPECT_FALSE(dialog.Create());
    // The template holds two edits, 1204 and 1302. A second build would leave four in the client
    // area, even if lookup by id still found one of each.
    EXPECT_EQ(dialog.Client()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly).size(), 2);
}

} // namespace
