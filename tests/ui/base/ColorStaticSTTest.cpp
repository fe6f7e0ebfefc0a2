/*
 * Checks a coloured text label in a real window: its default and set colours, the pixels it draws,
 * the blinking of text and background, and how it replaces a dialog's control. The tests before
 * the last build a StaticInWindow and read colours from CtlColor() or from a grabbed image; the
 * last builds a CDialog. Blinking depends on a timer, so those tests wait with WaitFor, which
 * keeps events coming.
 */
#include <QLabel>
#include <gtest/gtest.h>

#include "platform/Dialog.h"
#include "support/ConditionWait.h"
#include "support/TestApplication.h"
#include "ui/RenderCheck.h"
#include "ui/base/ColorStaticST.h"

namespace {

// Shows a window with one label for a test. The window owns the label as its Qt parent, so
// deleting the window deletes both.
struct StaticInWindow
{
    QWidget* window;
    CColorStaticST* label;
    StaticInWindow()
    {
        // A QWidget can't be made before the application object exists.
        EnsureTestApplication();
        window = new QWidget();
        window->resize(200, 60);
        window->show();
        label = new CColorStaticST(window);
        label->setGeometry(5, 5, 120, 24);
        label->setText(QStringLiteral("SONDE"));
        label->show();
    }
    ~StaticInWindow() { delete window; }
};

TEST(ColorStatic, TheDefaultColourValueMeansTheSystemButtonColours)
{
    StaticInWindow ui;
    const COLORREF buttonText = RefFromColor(QApplication::palette().color(QPalette::ButtonText));
    const COLORREF buttonFace = RefFromColor(QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(ui.label->CtlColor().text, buttonText);
    EXPECT_EQ(ui.label->CtlColor().background, buttonFace);
    ui.label->SetTextColor(RGB(1, 2, 3));
    ui.label->SetBkColor(RGB(4, 5, 6));
    EXPECT_EQ(ui.label->GetBkColor(), RGB(4, 5, 6));
    // kDefaultColor is a marker, not a colour to paint: it must bring back the palette colours
    // after others were set.
    ui.label->SetTextColor(kDefaultColor);
    ui.label->SetBkColor(kDefaultColor);
    EXPECT_EQ(ui.label->CtlColor().text, buttonText);
    EXPECT_EQ(ui.label->GetBkColor(), buttonFace);
}

TEST(ColorStatic, ARenderedStaticShowsRedAsRedAndBlueAsBlue)
{
    StaticInWindow ui;
    ui.label->SetBkColor(RGB(255, 0, 0));
    ui.label->SetTextColor(RGB(0, 0, 255));
    const QImage shown = ui.label->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    SaveRender(shown, QStringLiteral("color_static"));
    // Two points near opposite corners, where background is expected. A COLORREF holds red in its
    // lowest byte and a QRgb holds blue there, so a value passed on unconverted would show blue
    // here.
    EXPECT_EQ(shown.pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(shown.pixel(118, 22), 0xFFFF0000u);
    const QRect ink = InkBox(shown, [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 60; });
    EXPECT_FALSE(ink.isEmpty()) << "blue text is drawn";
    EXPECT_GE(ink.width(), 20);
}

TEST(ColorStatic, BlinkSpeedsAndPhasesOfTheBackground)
{
    StaticInWindow ui;
    struct Case
    {
        int speed;
        unsigned period;
    };
    // Speeds 0 to 2 each pick a preset period, while 300 is itself the period.
    for (const Case c : {Case{0, 2000}, Case{1, 1000}, Case{2, 500}, Case{300, 300}}) {
        ui.label->StartBkBlink(1, c.speed);
        EXPECT_EQ(ui.label->BlinkPeriod(), c.period) << c.speed;
    }
    ui.label->SetBlinkBkColors(RGB(10, 0, 0), RGB(20, 0, 0));
    ui.label->StartBkBlink(1, 5);
    EXPECT_EQ(ui.label->CtlColor().background, RGB(10, 0, 0)) << "blinking starts in phase 0";
    // Seeing the second colour and then the first again proves a whole cycle.
    ASSERT_TRUE(WaitFor([&] { return ui.label->CtlColor().background == RGB(20, 0, 0); }));
    ASSERT_TRUE(WaitFor([&] { return ui.label->CtlColor().background == RGB(10, 0, 0); }));
    ui.label->StartBkBlink(0, 0);
    EXPECT_FALSE(ui.label->IsBlinkTimerRunning());
    EXPECT_EQ(ui.label->CtlColor().background, ui.label->GetBkColor());
}

TEST(ColorStatic, StoppingOneBlinkKindLeavesTheOtherBlinking)
{
    StaticInWindow ui;
    ui.label->SetBlinkTextColors(RGB(0, 1, 0), RGB(0, 2, 0));
    ui.label->StartTextBlink(1, 5);
    // Stops the background blink, which isn't running; the text blink must keep the timer they
    // share.
    ui.label->StartBkBlink(0, 0);
    EXPECT_TRUE(ui.label->IsBlinkTimerRunning());
    EXPECT_TRUE(WaitFor([&] { return ui.label->CtlColor().text == RGB(0, 2, 0); }))
        << "the text goes on blinking";
    ui.label->StartTextBlink(0, 0);
    EXPECT_FALSE(ui.label->IsBlinkTimerRunning()) << "nothing blinks: the timer stops";
}

TEST(ColorStatic, AShortcutMarkIsNotDrawn)
{
    StaticInWindow marked;
    StaticInWindow plain;
    // The & marks a shortcut letter; if it were drawn, the text would be wider than the plain
    // label's.
    marked.label->setText(QStringLiteral("&SONDE"));
    for (auto* label : {marked.label, plain.label}) {
        label->SetBkColor(RGB(255, 255, 255));
        label->SetTextColor(RGB(0, 0, 0));
    }
    const auto isInk = [](QRgb p) { return qGray(p) < 100; };
    const QRect plainInk = InkBox(plain.label->grab().toImage(), isInk);
    const QRect markedInk = InkBox(marked.label->grab().toImage(), isInk);
    ASSERT_FALSE(plainInk.isEmpty());
    // The underline of the shortcut letter may reach a pixel further.
    EXPECT_NEAR(markedInk.left(), plainInk.left(), 1);
    EXPECT_NEAR(markedInk.right(), plainInk.right(), 1) << "no room taken by a drawn '&'";
}

TEST(ColorStatic, ItTakesThePlaceOfATemplateStatic)
{
    EnsureTestApplication();
    DialogTemplate t;
    t.cx = 100;
    t.cy = 40;
    t.controls = {{1460, ControlKind::Static, "Power", 5, 5, 40, 10, CS_CENTER}};
    CDialog dialog(t);
    dialog.Create();
    QWidget* placeholder = dialog.GetDlgItem(1460);
    // Taken before Attach, since the label must end up where the placeholder stood.
    const QRect where = placeholder->geometry();
    auto* led = new CColorStaticST();
    ASSERT_TRUE(led->Attach(placeholder));
    EXPECT_EQ(dialog.GetDlgItem(1460), led);
    EXPECT_EQ(led->geometry(), where);
    EXPECT_EQ(dialog.GetDlgItemText(1460), "Power");
    EXPECT_TRUE(led->alignment() & Qt::AlignHCenter);
    // Set by control id, the text must reach the new label.
    dialog.SetDlgItemText(1460, "Off");
    EXPECT_EQ(led->text(), QStringLiteral("Off"));
}

} // namespace
