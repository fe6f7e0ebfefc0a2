/*
 * Checks the drawing layer from single colour values up to a painted status bar. The first tests
 * cover colour conversion, 32-bit images, fonts, the offscreen window and the conversion between
 * code page bytes and Qt strings. The status bar tests put a bar into a shown window through
 * BarInWindow, set its parts, then grab it and compare pixels with an expected image that
 * WithPartText builds from the grab itself. The last test writes texts from a second thread while
 * this one paints.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "platform/DrawingHelpers.h"
#include "platform/OffscreenWindow.h"
#include "platform/StatusBarCtrl.h"
#include "platform/TextCodec.h"
#include "support/TestApplication.h"

namespace {

TEST(DrawingHelpers, ColourValuesKeepRedInTheLowByteAndPixelsInTheHighOne)
{
    struct Case
    {
        COLORREF ref;
        QColor color;
        std::uint32_t pixel;
    };
    // COLORREF keeps red in the lowest byte and blue in the third, while a pixel is alpha, red,
    // green, blue from the top down. RGB(1, 2, 3) is therefore 0x00030201 as a reference and
    // 0xFF010203 as a pixel. Three different channels expose a swap that pure red or blue alone
    // could leave unclear.
    const Case cases[] = {
        {RGB(255, 0, 0), QColor(255, 0, 0), 0xFFFF0000u},
        {RGB(0, 0, 255), QColor(0, 0, 255), 0xFF0000FFu},
        {0x0000FFFF, QColor(255, 255, 0), 0xFFFFFF00u}, // yellow
        {RGB(1, 2, 3), QColor(1, 2, 3), 0xFF010203u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorFromRef(c.ref), c.color) << std::hex << c.ref;
        EXPECT_EQ(RefFromColor(c.color), c.ref);
        EXPECT_EQ(PixelFromRef(c.ref), c.pixel);
        EXPECT_EQ(RefFromPixel(c.pixel), c.ref);
    }
    EXPECT_EQ(GetRValue(RGB(10, 20, 30)), 10);
    EXPECT_EQ(GetBValue(RGB(10, 20, 30)), 30);
}

TEST(DrawingHelpers, AnOffscreenImageHoldsTheFillAsArgbPixels)
{
    EnsureTestApplication();
    const QImage image = MakeImage32(4, 3, RGB(255, 0, 0));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.size(), QSize(4, 3));
    // The last pixel shows that the fill covers the whole image. The line after it reads the first
    // one straight from memory, where a 32-bit value has to match what pixel() returns.
    EXPECT_EQ(image.pixel(3, 2), 0xFFFF0000u);
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(image.constScanLine(0))[0], 0xFFFF0000u);
}

TEST(DrawingHelpers, FontsTakeTheirCellHeightWidthAndWeight)
{
    EnsureTestApplication();
    struct Case
    {
        int height, width, weight;
    };
    for (const Case c : {Case{24, 8, 700}, Case{14, 5, 400}, Case{36, 12, 700}}) {
        const QFont font = MakeFont("DejaVu Sans", c.height, c.width, c.weight);
        const QFontMetrics metrics(font);
        // Height and average width may fall short of the request by one pixel but never exceed it,
        // since fonts come in whole pixel sizes and text must stay inside its cell.
        EXPECT_LE(metrics.height(), c.height);
        EXPECT_GE(metrics.height(), c.height - 1) << c.height;
        EXPECT_LE(metrics.averageCharWidth(), c.width) << c.height;
        EXPECT_GE(metrics.averageCharWidth(), c.width - 1) << c.height;
        EXPECT_EQ(font.weight(), c.weight);
    }
    // A negative height is the character height without the leading.
    EXPECT_EQ(MakeFont("DejaVu Sans", -11).pixelSize(), 11);
}

TEST(DrawingHelpers, AnOffscreenWindowPaintsItsSurfaceAndErasesNothing)
{
    EnsureTestApplication();
    OffscreenWindow window;
    window.resize(10, 6);
    // The surface is sized by a separate call after the window's own size is set, and before
    // anything is drawn on it. Qt holds back the resize event of a hidden widget until it is
    // shown.
    window.ResizeSurface();
    window.Surface().fill(PixelFromRef(RGB(0, 0, 255)));
    {
        // The block ends the painter before the window is grabbed, so that nothing is still
        // painting on the surface when it is read.
        QPainter painter(&window.Surface());
        painter.setPen(DottedPen(RGB(255, 0, 0)));
        painter.drawLine(0, 0, 9, 0);
    }
    EXPECT_TRUE(window.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(window.testAttribute(Qt::WA_NoSystemBackground));
    // The grab is converted to a known format so that the comparisons see plain ARGB values. Blue
    // at (5, 4) comes from the fill, red at (0, 0) from the first dot and blue at (1, 0) from the
    // gap after it.
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown.pixel(5, 4), 0xFF0000FFu);
    EXPECT_EQ(shown.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(shown.pixel(1, 0), 0xFF0000FFu) << "the pen is dotted";
}

TEST(TextCodec, EveryCodePageByteSurvivesTheWidgetBoundary)
{
    std::string all;
    // Starts at 1 and leaves out the zero byte. Each byte has to come back unchanged, so no two
    // may share a character on the way through the Qt string.
    for (int b = 1; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(ToCodePage(FromCodePage(all)), all);
    EXPECT_EQ(FromCodePage("\x80 \xA0"), QString::fromUtf8("\u20AC \u00A0"));
    // The first two characters have a byte in the code page. The third has none and becomes a
    // single question mark.
    EXPECT_EQ(ToCodePage(QString::fromUtf8("\u00E9\u2013\u4E2D")), "\xE9\x96?");
}

// A status bar docked in a shown window of `size`.
struct BarInWindow
{
    // Before the widgets, which need the application.
    bool appReady = (EnsureTestApplication(), true);
    // Declared before the bar so that the bar is destroyed first. A parent widget deletes the
    // children it still has, and the bar is a member, not a heap object.
    QWidget parent;
    CStatusBarCtrl bar;
    bool created = false;
    explicit BarInWindow(QSize size)
    {
        parent.resize(size);
        parent.show();
        created = bar.Create(&parent, 1036);
    }
};

TEST(StatusBar, PartsSpanFromThePreviousRightEdgeAndHoldTextOrIcon)
{
    BarInWindow ui(QSize(600, 200));
    ASSERT_TRUE(ui.created);
    QWidget& parent = ui.parent;
    CStatusBarCtrl& bar = ui.bar;
    // QRect's bottom is the last row inside, so a bar that touches the lower edge of a 200 pixel
    // window ends at 199.
    EXPECT_EQ(bar.geometry().bottom(), 199);
    EXPECT_EQ(bar.width(), 600);
    const int w = bar.width();
    // The values are right edges, not widths. With 600 pixels they start 130, 290, 450, so part 0
    // is 130 wide and part 1 is 290 - 130 = 160. The final edge of 0 lies left of the one before
    // it at 585, which leaves part 7 empty.
    ASSERT_TRUE(bar.SetParts({w - 470, w - 310, w - 150, w - 75, w - 55, w - 35, w - 15, 0}));
    EXPECT_EQ(bar.GetParts(), 8);
    EXPECT_EQ(bar.GetRect(0).left(), 0);
    EXPECT_EQ(bar.GetRect(0).width(), 130);
    EXPECT_EQ(bar.GetRect(1).left(), 130);
    EXPECT_EQ(bar.GetRect(1).width(), 160);
    EXPECT_TRUE(bar.GetRect(7).isEmpty()) << "an edge at 0 leaves the last part without width";

    EXPECT_TRUE(bar.SetText(2, "Packet size :"));
    EXPECT_EQ(bar.GetText(2), "Packet size :");
    QPixmap lamp(16, 16);
    lamp.fill(Qt::green);
    EXPECT_TRUE(bar.SetIcon(6, QIcon(lamp)));
    EXPECT_TRUE(bar.HasIcon(6));
    // Eight parts have the indexes 0 to 7, so 8 is refused.
    EXPECT_FALSE(bar.SetText(8, "x"));

    parent.resize(800, 300);
    EXPECT_EQ(bar.width(), 800) << "the bar follows its parent";
    EXPECT_EQ(bar.geometry().bottom(), 299);
}

// `drawn` with the text box of `part` painted afresh to show `text`.
QImage WithPartText(const QImage& drawn, const CStatusBarCtrl& bar, int part, const QString& text)
{
    // These margins have to match those the bar paints with. The 4 pixels on each side are the 8
    // that the tests subtract from a part's width before shortening its text.
    const QRect box = bar.GetRect(part).adjusted(4, 3, -4, -2);
    QImage expected(drawn.size(), drawn.format());
    QPainter painter(&expected);
    // Starting from the grab leaves borders, icons and other parts equal by construction, so a
    // difference can only come from the text box of this part.
    painter.drawImage(0, 0, drawn);
    painter.fillRect(box, bar.palette().window());
    painter.setFont(bar.font());
    painter.setPen(bar.palette().color(QPalette::WindowText));
    painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, text);
    return expected;
}

// A path too long for its part is drawn with its start and its file name,
// and hovering the part shows it whole.
TEST(StatusBar, ATextTooLongForItsPartKeepsBothEndsAndShowsWholeAsItsTip)
{
    BarInWindow ui(QSize(400, 100));
    ASSERT_TRUE(ui.created);
    CStatusBarCtrl& bar = ui.bar;
    ASSERT_TRUE(bar.SetParts({200, -1}));
    const std::string path = "Exported... /home/operator/Logs/North field/Well 7/SEG2/run_0412.sg2";
    ASSERT_TRUE(bar.SetText(0, path));
    ASSERT_TRUE(bar.SetText(1, "Short"));
    // The expected text is computed with the bar's own font and the width inside the margins, so
    // the test does not depend on where exactly the dots fall.
    const QString shown = bar.fontMetrics().elidedText(QString::fromStdString(path), Qt::ElideMiddle,
                                                       bar.GetRect(0).width() - 8);
    ASSERT_TRUE(shown.startsWith("Exported") && shown.endsWith("run_0412.sg2")) << shown.toStdString();
    const QImage drawn = bar.grab().toImage();
    EXPECT_EQ(drawn, WithPartText(drawn, bar, 0, shown)) << "the part shows its text's start and end";

    // A tip hides only after a delay: the part without one is hovered first.
    const auto tipAt = [&](int part) {
        QHelpEvent help(QEvent::ToolTip, bar.GetRect(part).center(),
                        bar.mapToGlobal(bar.GetRect(part).center()));
        QApplication::sendEvent(&bar, &help);
        // A hidden tip counts as an empty text, because QToolTip's text alone would not tell
        // whether anything is on screen.
        return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    };
    EXPECT_EQ(tipAt(1), "") << "a text that fits needs no tip";
    EXPECT_EQ(tipAt(0), path);
    QToolTip::hideText();
}

// What a part shows is shortened once for its text and width, and again when
// either changes: a bar made wider or narrower, parts moved, a new text, a
// new font.
TEST(StatusBar, AShortenedTextFollowsItsPartsWidthAndText)
{
    BarInWindow ui(QSize(400, 100));
    ASSERT_TRUE(ui.created);
    QWidget& parent = ui.parent;
    CStatusBarCtrl& bar = ui.bar;
    const std::string path = "Exported... /home/operator/Logs/North field/Well 7/SEG2/run_0412.sg2";
    struct Step
    {
        const char* what;
        std::function<void()> change;
        int part;
        std::string text;
    };
    // The steps build on each other: each starts from the parts, texts and font that the earlier
    // ones left. That is how a stale shortened text would show, for example after the part goes
    // from 120 to 330 pixels. Part 1 ends at -1, the bar's right edge, so its width follows the
    // window in the steps that resize it.
    const Step steps[] = {
        {"first paint",
         [&] {
             bar.SetParts({200, -1});
         },
         0, path},
        {"the same again", [] {}, 0, path},
        {"a narrower part",
         [&] {
             bar.SetParts({120, -1});
         },
         0, path},
        {"a wider part",
         [&] {
             bar.SetParts({330, -1});
         },
         0, path},
        {"a new text", [&] { bar.SetText(0, path + ".bak"); }, 0, path + ".bak"},
        {"the last part on a narrower bar", [&] { bar.SetText(1, path), parent.resize(500, 100); }, 1, path},
        {"the last part on a wider bar", [&] { parent.resize(700, 100); }, 1, path},
        {"a count that fits", [&] { bar.SetText(0, "1234"); }, 0, "1234"},
        {"wide letters a pixel too long",
         [&] {
             // Taking off the 8 pixels of margin leaves one pixel less than the ten letters need,
             // the tightest case in which the text must be shortened.
             bar.SetParts({bar.fontMetrics().horizontalAdvance("MMMMMMMMMM") - 1 + 8, -1});
             bar.SetText(0, "MMMMMMMMMM");
         },
         0, "MMMMMMMMMM"},
        {"a larger font",
         [&] {
             QFont larger = bar.font();
             larger.setPointSize(larger.pointSize() + 3);
             bar.setFont(larger);
         },
         1, path},
    };
    // Text is set before the first SetParts call, so a new bar must already have a part 0.
    ASSERT_TRUE(bar.SetText(0, path));
    for (const Step& step : steps) {
        step.change();
        const QImage drawn = bar.grab().toImage();
        const QString shown = bar.fontMetrics().elidedText(QString::fromStdString(step.text), Qt::ElideMiddle,
                                                           bar.GetRect(step.part).width() - 8);
        EXPECT_EQ(drawn, WithPartText(drawn, bar, step.part, shown)) << step.what;
    }
}

TEST(StatusBar, WorkersWriteTheirPartsWhileTheGuiThreadPaints)
{
    BarInWindow ui(QSize(400, 100));
    ASSERT_TRUE(ui.created);
    CStatusBarCtrl& bar = ui.bar;
    ASSERT_TRUE(bar.SetParts({100, 200, 300, -1}));

    std::atomic<bool> done{false};
    bool refused = true;
    std::thread link([&] {
        for (int i = 0; i < 3000; ++i) {
            // The index runs over parts 1, 2 and 3. The last round decides the final texts: 2997
            // is divisible by 3 and goes to part 1, 2998 to part 2 and 2999 to part 3.
            bar.SetText(1 + i % 3, "Frames: " + std::to_string(i));
        }
        refused = !bar.SetText(4, "no such part");
        done = true;
    });
    // The GUI thread keeps painting and handling events until the worker is finished, so reads and
    // writes of the texts overlap.
    while (!done) {
        bar.grab();
        QApplication::processEvents();
    }
    // Joining comes before refused is read, since it is a plain bool written by the worker.
    link.join();
    QApplication::processEvents();
    EXPECT_TRUE(refused);
    EXPECT_EQ(bar.GetText(1), "Frames: 2997");
    EXPECT_EQ(bar.GetText(2), "Frames: 2998");
    EXPECT_EQ(bar.GetText(3), "Frames: 2999");
}

} // namespace
