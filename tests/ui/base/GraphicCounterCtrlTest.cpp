/*
 * Checks a counter widget by its state and by its pixels. A setter changes the text and leaves a
 * redraw pending; the event loop later draws it into a picture, which paint events carry to the
 * screen. Tests that need the picture at once call Draw() themselves, while those about scheduling
 * wait until IsRedrawPending() turns false. The Last... getters describe the most recent draw, so
 * they are read after one.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QScreen>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include <vector>

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "support/ConditionWait.h"
#include "support/TestApplication.h"
#include "ui/RenderCheck.h"
#include "ui/base/GraphicCounterCtrl.h"

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kNavy = RGB(0, 0, 128);

// A counter whose client area is 120 x 20 pixels (a one-pixel sunken edge
// around it), in a shown window.
struct CounterInWindow
{
    // The counter gets this window as its parent, and Qt parents delete their children, so the
    // destructor deletes the window alone.
    QWidget* window;
    CGraphicCounterCtrl* counter;
    CounterInWindow()
    {
        EnsureTestApplication();
        window = new QWidget();
        window->resize(300, 100);
        window->show();
        counter = new CGraphicCounterCtrl();
        counter->Create(WS_CHILD | WS_VISIBLE, QRect(10, 10, 122, 22), window, 0);
    }
    ~CounterInWindow() { delete window; }
};

// Yellow text has full red and the navy background none, so the red channel alone tells ink from
// background. Blended edge pixels count once they pass half.
bool IsRedInk(QRgb pixel)
{
    return qRed(pixel) > 128;
}

// The rectangles of the paints a widget gets while it lives.
struct PaintRects : QObject
{
    explicit PaintRects(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        }
        // False lets the event go on to the widget, which still paints; the filter only listens.
        return false;
    }
    std::vector<QRect> rects;
};

TEST(GraphicCounter, TheFontFollowsTheClientHeightAndTheSizePreset)
{
    CounterInWindow ui;
    // The scaled presets in the table are worked out from this client height, so the test stops
    // here if it differs.
    ASSERT_EQ(ui.counter->contentsRect().size(), QSize(120, 20));
    struct Case
    {
        int preset;
        int cellHeight;
        // Scaled widths become whole pixels: 8 * 0.8 = 6.4 gives 6, and 8 * 1.4 = 11.2 gives 11.
        int charWidth;
        int weight;
        int textY;
    };
    const Case cases[] = {
        {2, 24, 8, 700, -2},  // 20 * 1.2 = 24; a third of it, 8; drawn 2 pixels above the top
        {9, 24, 8, 700, -2},  // unknown presets are 1.0
        {1, 24, 6, 700, -2},  // 8 * 0.8
        {3, 24, 11, 700, -2}, // 8 * 1.4
        {4, 24, 16, 700, -2},
        {0, 14, 5, 400, 3}, // the fixed small font: (14 - 20) / 2 = -3 above, so 3 below the top
    };
    for (const auto& c : cases) {
        ui.counter->SetSizePreset(c.preset);
        ui.counter->Draw();
        const QFontMetrics metrics(ui.counter->LastFont());
        // The font found may fall one pixel short of the cell but not exceed it: for a cell of 24,
        // heights 23 and 24 pass. The average width below has the same tolerance.
        EXPECT_LE(metrics.height(), c.cellHeight) << "preset " << c.preset;
        EXPECT_GE(metrics.height(), c.cellHeight - 1) << "preset " << c.preset;
        EXPECT_EQ(ui.counter->LastCharWidth(), c.charWidth) << "preset " << c.preset;
        EXPECT_LE(metrics.averageCharWidth(), c.charWidth) << "preset " << c.preset;
        EXPECT_GE(metrics.averageCharWidth(), c.charWidth - 1) << "preset " << c.preset;
        EXPECT_EQ(ui.counter->LastFont().weight(), c.weight) << "preset " << c.preset;
        EXPECT_EQ(ui.counter->LastTextY(), c.textY) << "preset " << c.preset;
    }
    ui.counter->SetSizePreset(2);
    EXPECT_EQ(ui.counter->WidthFactor(), 1.0);
}

TEST(GraphicCounter, ARenderedCounterShowsItsColoursAndATextBoxThatFitsTheClient)
{
    CounterInWindow ui;
    ui.counter->SetBkColor(kNavy);
    ui.counter->SetTextColor(kYellow);
    ui.counter->SetText("88");
    ui.counter->Draw();
    const QImage shown = ui.counter->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    SaveRender(shown, QStringLiteral("counter_right"));

    // Cuts off the sunken edge, so (0, 0) in `client` is the first pixel inside it.
    const QImage client = shown.copy(ui.counter->contentsRect());
    // COLORREF keeps red in its low byte and QRgb keeps blue there. Navy taken over without
    // conversion would come out as dark red, 0x800000.
    EXPECT_EQ(client.pixel(1, 1), 0xFF000080u) << "navy background, not its red-blue mirror";
    EXPECT_EQ(client.pixel(2, 18), 0xFF000080u);
    int yellow = 0;
    int cyan = 0;
    for (int y = 0; y < client.height(); ++y) {
        for (int x = 0; x < client.width(); ++x) {
            yellow += client.pixel(x, y) == 0xFFFFFF00u;
            // Yellow with red and blue swapped is cyan. The limit of 200 leaves out the navy
            // background, whose blue is 128.
            cyan += qBlue(client.pixel(x, y)) > 200 && qRed(client.pixel(x, y)) < 60;
        }
    }
    EXPECT_GT(yellow, 20);
    EXPECT_EQ(cyan, 0);

    // Right-aligned digits standing on a baseline inside the client: the cell
    // (24 pixels, ascent about 19) starts 2 pixels above the top.
    const QRect ink = InkBox(client, IsRedInk);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.right(), client.width() - 4);
    EXPECT_GT(ink.left(), client.width() / 2);
    EXPECT_GE(ink.top(), 1);
    EXPECT_GE(ink.bottom(), 14);
    EXPECT_LE(ink.bottom(), 17);
    EXPECT_GE(ink.height(), 12);
}

TEST(GraphicCounter, AlignmentCodesPlaceTheTextAndUnknownCodesBecomeRight)
{
    CounterInWindow ui;
    ui.counter->SetText("88");
    // By the ink ranges, 7 is left, 6 centre and 5 right; the unknown code 9 reads back as 5.
    struct Case
    {
        int code;
        int readBack;
        int inkLeftMin, inkLeftMax, inkRightMin, inkRightMax;
    };
    // Centre: the text ends at 120 - (120 - 2 * 8) / 2 = 68.
    const Case cases[] = {
        {7, 7, 0, 3, 0, 40}, {6, 6, 30, 60, 60, 68}, {5, 5, 60, 119, 115, 119}, {9, 5, 60, 119, 115, 119}};
    for (const auto& c : cases) {
        ui.counter->SetAlign(c.code);
        ui.counter->Draw();
        EXPECT_EQ(ui.counter->Alignment(), c.readBack) << c.code;
        // The picture covers the client without the edge, so ink columns count from the client's
        // left side.
        const QRect ink = InkBox(ui.counter->Picture(), IsRedInk);
        SaveRender(ui.counter->Picture(), QStringLiteral("counter_align_%1").arg(c.code));
        EXPECT_GE(ink.left(), c.inkLeftMin) << c.code;
        EXPECT_LE(ink.left(), c.inkLeftMax) << c.code;
        EXPECT_GE(ink.right(), c.inkRightMin) << c.code;
        EXPECT_LE(ink.right(), c.inkRightMax) << c.code;
    }
}

// All three setters discard their value while the counter itself is hidden. Nothing is kept for
// show(), so the old text stays until the next value arrives.
TEST(GraphicCounter, ValuesGivenWhileHiddenAreDroppedNotKept)
{
    CounterInWindow ui;
    ui.counter->SetText("1");
    ui.counter->hide();
    ui.counter->SetValue(5);
    ui.counter->SetText("hidden");
    ui.counter->SetValue(2.5, "%###.2f");
    EXPECT_EQ(ui.counter->Text(), "1");
    ui.counter->show();
    EXPECT_EQ(ui.counter->Text(), "1");
    ui.counter->SetValue(6);
    EXPECT_EQ(ui.counter->Text(), "6");
}

// Children of a minimised window still count as visible in Qt, so this value has to be taken, in
// contrast to one given to a hidden counter.
TEST(GraphicCounter, AValueGivenWhileTheWindowIsMinimisedIsShownWhenItComesBack)
{
    CounterInWindow ui;
    ui.counter->SetText("1");
    ASSERT_TRUE(WaitFor([&] { return !ui.counter->IsRedrawPending(); }));
    ui.window->showMinimized();
    ASSERT_TRUE(ui.window->isMinimized());
    ui.counter->SetText("42");
    ASSERT_TRUE(WaitFor([&] { return !ui.counter->IsRedrawPending(); }));
    ui.window->showNormal();
    // Taken before the explicit Draw(), which paints the current text in any case: equal pictures
    // show that "42" had already been drawn.
    const QImage shown = ui.counter->Picture();
    ui.counter->Draw();
    EXPECT_TRUE(shown == ui.counter->Picture()) << "the picture still shows the value from before";
}

TEST(GraphicCounter, ACounterShownBeforeItsFirstDrawShowsItsBackground)
{
    EnsureTestApplication();
    QWidget window;
    window.resize(300, 100);
    auto* counter = new CGraphicCounterCtrl();
    counter->Create(WS_CHILD | WS_VISIBLE, QRect(10, 10, 122, 22), &window, 0);
    counter->SetBkColor(kNavy);
    window.show();
    // With a picture present, the grab below would no longer test the state before the first draw.
    ASSERT_TRUE(counter->Picture().isNull()) << "nothing drawn yet";
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The grab is of the whole window, so the client rectangle is moved into window coordinates.
    const QRect client = counter->contentsRect().translated(counter->pos());
    for (const QPoint at : {client.topLeft(), client.center(), client.bottomRight()}) {
        EXPECT_EQ(shown.pixel(at), 0xFF000080u) << at.x() << "," << at.y();
    }
}

TEST(GraphicCounter, ManyValuesInQuickSuccessionAreDrawnOnceWithTheLast)
{
    CounterInWindow ui;
    // Lets a redraw left over from creation finish, or it would be counted with the ones below.
    WaitFor([&] { return !ui.counter->IsRedrawPending(); });
    const int before = ui.counter->DrawCount();
    for (int i = 1; i <= 10; ++i) {
        ui.counter->SetValue(i);
    }
    EXPECT_TRUE(ui.counter->IsRedrawPending());
    // The event loop has not run since the first setter, so the ten values share one pending
    // redraw and none is drawn yet.
    EXPECT_EQ(ui.counter->DrawCount(), before);
    ASSERT_TRUE(WaitFor([&] { return !ui.counter->IsRedrawPending(); }));
    EXPECT_EQ(ui.counter->DrawCount(), before + 1);
    EXPECT_EQ(ui.counter->Text(), "10");
}

TEST(GraphicCounter, AValueFromAWorkerIsDrawnOnTheGuiThread)
{
    CounterInWindow ui;
    WaitFor([&] { return !ui.counter->IsRedrawPending(); });
    std::thread worker([&ui] {
        ui.counter->SetValue(1.5, "%###.2f");
        ui.counter->SetText("42");
    });
    // The GUI thread is blocked here until both setters return, so they must not wait for it: a
    // blocking hand-over would deadlock.
    worker.join();
    // The text is awaited as well, because "no redraw pending" could also hold before the worker's
    // values have arrived.
    ASSERT_TRUE(WaitFor([&] { return ui.counter->Text() == "42" && !ui.counter->IsRedrawPending(); }));
    EXPECT_EQ(ui.counter->Text(), "42") << "the last value wins, as in order";
}

TEST(GraphicCounter, NumbersAreFormattedWithAPointAndNonFiniteValuesShowZero)
{
    CounterInWindow ui;
    struct Case
    {
        double value;
        const char* text;
    };
    // Non-finite values are shown as zero in the format given, hence two decimals.
    const Case cases[] = {{std::numeric_limits<double>::quiet_NaN(), "0.00"},
                          {std::numeric_limits<double>::infinity(), "0.00"},
                          {-std::numeric_limits<double>::infinity(), "0.00"},
                          {12.345, "12.35"},
                          {-3.0, "-3.00"}};
    for (const auto& c : cases) {
        ui.counter->SetValue(c.value, "%###.2f");
        EXPECT_EQ(ui.counter->Text(), c.text) << c.value;
    }
    ui.counter->SetText(std::string(300, '7'));
    EXPECT_EQ(ui.counter->Text().size(), 255u) << "a longer text is cut";
}

TEST(GraphicCounter, BlinkingFlipsColoursAndStoppingBringsTheNormalOnesBack)
{
    CounterInWindow ui;
    ui.counter->SetBkColor(kNavy);
    ui.counter->SetBlinkBkColor(RGB(255, 0, 0));
    struct Case
    {
        int mode;
        unsigned period;
    };
    // Modes 0, 1 and 2 select fixed periods; 750 is itself the period. Each start, even over a
    // running blink, begins in the normal phase.
    for (const Case c : {Case{0, 2000}, Case{1, 1000}, Case{2, 500}, Case{750, 750}}) {
        ui.counter->StartBlink(c.mode);
        EXPECT_EQ(ui.counter->BlinkPeriod(), c.period) << c.mode;
        EXPECT_FALSE(ui.counter->IsBlinkPhase());
    }
    ui.counter->StartBlink(5);
    ASSERT_TRUE(WaitFor([&] { return ui.counter->IsBlinkPhase(); }));
    EXPECT_EQ(ui.counter->Picture().pixel(0, 0), 0xFFFF0000u) << "the blink background shows";
    ui.counter->StopBlink();
    EXPECT_FALSE(ui.counter->IsBlinking());
    EXPECT_FALSE(ui.counter->IsBlinkPhase());
    // StopBlink() resets the phase at once, but the picture is read without waiting, so it is
    // drawn here first.
    ui.counter->Draw();
    EXPECT_EQ(ui.counter->Picture().pixel(0, 0), 0xFF000080u);
    const int draws = ui.counter->DrawCount();
    // The condition never holds, so this only lets 30 ms pass; a blink timer still running would
    // show up as an extra draw.
    WaitFor([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_EQ(ui.counter->DrawCount(), draws) << "a stopped blink draws no more";
}

// Values change many times a second while frames stream in: a new value
// repaints the counter's client only; its sunken edge stays on the screen as
// drawn before.
TEST(GraphicCounter, ANewValueRepaintsTheClientOnlyAndTheEdgeStaysOnTheScreen)
{
    CounterInWindow ui;
    ui.counter->SetBkColor(kNavy);
    ui.counter->SetTextColor(kYellow);
    ui.counter->SetValue(88);
    ASSERT_TRUE(WaitFor([&] { return !ui.counter->IsRedrawPending(); }));
    // Paints from showing the window cover the edge too and must be over before the recorder is
    // installed.
    QApplication::processEvents();

    PaintRects painted(ui.counter);
    // The lengths differ on purpose of the check: "0" after "4567" also needs the older digits
    // erased.
    for (const int value : {123, 4567, 0}) {
        ui.counter->SetValue(value);
        ASSERT_TRUE(WaitFor([&] { return !ui.counter->IsRedrawPending(); }));
        // A finished redraw has filled the picture, but the paint event that brings it to the
        // screen may come later.
        ASSERT_TRUE(WaitFor([&] { return !painted.rects.empty(); })) << value;
        for (const QRect& rect : painted.rects) {
            EXPECT_TRUE(ui.counter->contentsRect().contains(rect)) << value;
        }
        painted.rects.clear();

        // grabWindow() reads what is already on the screen, while grab() below paints the whole
        // widget afresh. Equal images mean the edge survived the partial paint.
        const QImage onScreen = ui.window->screen()
                                    ->grabWindow(ui.window->winId(), ui.counter->x(), ui.counter->y(),
                                                 ui.counter->width(), ui.counter->height())
                                    .toImage()
                                    .convertToFormat(QImage::Format_ARGB32);
        const QImage whole = ui.counter->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(onScreen, whole) << "the screen shows the counter with its edge for " << value;
        painted.rects.clear(); // the grab's own paint
    }
}

TEST(GraphicCounter, AResizedCounterDrawsAtItsNewSize)
{
    CounterInWindow ui;
    ui.counter->Draw();
    ui.counter->resize(82, 32);
    ui.counter->Draw();
    // The edge takes one pixel on each side, so 82 x 32 leaves 80 x 30.
    EXPECT_EQ(ui.counter->Picture().size(), QSize(80, 30));
    EXPECT_EQ(ui.counter->LastTextY(), -3); // 30 * 1.2 = 36; (36 - 30) / 2
}

TEST(GraphicCounter, ACounterOverAPlaceholderTakesItsRectangleAndIdAndShowsWhenTheStyleSays)
{
    EnsureTestApplication();
    DialogTemplate t;
    t.cx = 120;
    t.cy = 60;
    t.controls = {
        {1007, ControlKind::Static, "", 7, 7, 60, 14, CS_NONE},
        {1000, ControlKind::Static, "", 7, 30, 60, 14, CS_HIDDEN}, // a hidden placeholder
    };
    CDialog dialog(t);
    dialog.Create();
    // Read before CreateOver(), since afterwards the id 1007 finds the counter and not the
    // placeholder.
    const QRect placeholder = dialog.GetDlgItem(1007)->geometry();
    auto* voltage = new CGraphicCounterCtrl();
    auto* elapsed = new CGraphicCounterCtrl();
    ASSERT_TRUE(voltage->CreateOver(dialog, 1007));
    ASSERT_TRUE(elapsed->CreateOver(dialog, 1000));
    EXPECT_EQ(dialog.GetDlgItem(1007), voltage);
    EXPECT_EQ(voltage->geometry(), placeholder);
    EXPECT_EQ(voltage->parentWidget(), dialog.Client());
    // isHidden() and not isVisible(): the dialog is not shown yet, so no child could be visible.
    // The placeholder's CS_HIDDEN does not carry over to the counter.
    EXPECT_FALSE(elapsed->isHidden()) << "the counter over a hidden placeholder is shown";
    // The refused call must leave the counter as it was over 1007; it is drawn below.
    EXPECT_FALSE(voltage->CreateOver(dialog, 1008)) << "no such placeholder";
    dialog.show();
    voltage->Draw();
    EXPECT_EQ(voltage->Picture().size(), voltage->contentsRect().size());
}

} // namespace
