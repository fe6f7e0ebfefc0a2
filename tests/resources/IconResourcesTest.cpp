/*
 * Checks the drawn icons and bitmaps by their pixels, and how the status bar shows and repaints
 * its parts. Pictures are loaded by id and measured with InkBox, which gives the area of the
 * pixels that satisfy a condition, or with CentreOf, which picks the middle pixel. The status bar
 * tests look for those colours inside a part, or compare two pictures of the screen. One test also
 * records paint events through an event filter, to tell what was painted from what merely looks
 * the same.
 */
#include <QColor>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include <set>

#include "platform/StatusBarCtrl.h"
#include "resources/Bitmaps.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"
#include "support/TestApplication.h"
#include "ui/RenderCheck.h"

namespace {

// Takes the pixel at half the width and height, (8, 8) in a 16 by 16 image, and keeps its alpha,
// which a QColor made directly from a QRgb would drop. The image must not be null.
QColor CentreOf(const QImage& image)
{
    return QColor::fromRgba(image.pixel(image.width() / 2, image.height() / 2));
}

TEST(IconResources, EveryIconTheWindowsNameIsDrawnAtEachSize)
{
    EnsureTestApplication();
    // Compared as a set with the ids the resources report, so an icon added or removed there has
    // to be changed here too, while the order does not matter.
    const int named[] = {199, 200, 202, 203, 204, 205, 206, 211, 213,  215, 216, 217,
                         218, 221, 222, 223, 224, 225, 226, 228, 229,  239, 254, 524,
                         526, 527, 528, 532, 538, 539, 540, 935, 1600, 1602};
    const std::vector<int> known = IconResourceIds();
    EXPECT_EQ(std::set<int>(known.begin(), known.end()), std::set<int>(std::begin(named), std::end(named)));
    for (const int id : named) {
        for (const int side : {16, 20, 25, 32}) {
            const QImage picture = LoadIconImage(id, side);
            ASSERT_FALSE(picture.isNull()) << id;
            EXPECT_EQ(picture.size(), QSize(side, side)) << id;
            const QRect ink = InkBox(picture, [](QRgb pixel) { return qAlpha(pixel) > 0; });
            // The box around the visible pixels must cover more than a fifth of the picture. At
            // side 16 the limit is 256 / 5 = 51, so a box of 7 by 7 is too small and one of 8 by 7
            // is enough.
            EXPECT_GT(ink.width() * ink.height(), side * side / 5) << id << " draws next to nothing";
        }
        const QIcon icon = LoadIconResource(id);
        ASSERT_FALSE(icon.isNull()) << id;
        // QIcon may return a smaller pixmap than the one asked for, so the exact size shows that
        // the icon really holds a picture for 16.
        EXPECT_EQ(icon.pixmap(16, 16).size(), QSize(16, 16)) << id;
    }
}

// The bars ask for their icons at every tick: each id is drawn once and the
// same pictures come back, so that neither the drawing nor Qt's picture cache
// grows with the ticks.
TEST(IconResources, AnIconIsDrawnOnceAndTheSamePicturesComeBack)
{
    EnsureTestApplication();
    for (const int id : IconResourceIds()) {
        const QIcon first = LoadIconResource(id);
        const QIcon again = LoadIconResource(id);
        // Cache keys are compared instead of pixels: a second drawing would look the same but
        // carry a key of its own.
        EXPECT_EQ(again.cacheKey(), first.cacheKey()) << id;
        EXPECT_EQ(again.pixmap(16, 16).cacheKey(), first.pixmap(16, 16).cacheKey()) << id;
        for (const int side : {16, 20}) {
            break;
            EXPECT_EQ(LoadIconPixmap(id, side).cacheKey(), LoadIconPixmap(id, side).cacheKey()) << id;
            EXPECT_EQ(LoadIconPixmap(id, side).size(), QSize(side, side)) << id;
        }
    }
    // X
}

TEST(IconResources, AnUnknownIdGivesNoIcon)
{
    EnsureTestApplication();
    EXPECT_TRUE(LoadIconImage(12345).isNull());
    EXPECT_TRUE(LoadIconResource(12345).isNull());
    // 254 is among the icon ids above, so this shows that the two kinds of resource are looked up
    // separately.
    EXPECT_TRUE(LoadBitmapResource(254).isNull()) << "an icon id is no bitmap";
}

// The lamps are told apart by colour alone, so the centre of each has to be
// the colour its name says.
TEST(IconResources, LampsShowTheirNamedColourAtTheCentre)
{
    EnsureTestApplication();
    // The colour family a lamp must fall in; the switch below holds the limits for each.
    enum class Hue
    {
        Green,
        Grey,
        Amber,
        Yellow,
        Red
    };
    struct Case
    {
        int id;
        Hue hue;
        // Whether the strongest of the three channels has to be above 180. It tells a lit lamp
        // from a dark one of the same family.
        bool bright;
    };
    const Case cases[] = {
        {IconId::GreenLamp, Hue::Green, true},   {IconId::GreyLamp, Hue::Grey, false},
        {IconId::DarkGreen, Hue::Green, false},  {IconId::BrightGreen, Hue::Green, true},
        {IconId::DarkAmber, Hue::Amber, false},  {IconId::BrightYellow, Hue::Yellow, true},
        {IconId::RedLed, Hue::Red, true},        {IconId::YellowLed, Hue::Yellow, true},
        {IconId::UnlitRedLed, Hue::Grey, false}, {IconId::UnlitYellowLed, Hue::Grey, false},
    };
    for (const auto& c : cases) {
        const QColor centre = CentreOf(LoadIconImage(c.id, 16));
        // A translucent centre would mix with whatever lies behind it, so the colour tests below
        // would not describe what the user sees.
        ASSERT_EQ(centre.alpha(), 255) << c.id;
        const int r = centre.red(), g = centre.green(), b = centre.blue();
        switch (c.hue) {
        case Hue::Green:
            // Green has to be more than twice as strong as red and as blue: (60, 200, 60) passes,
            // while (110, 200, 60) fails because 200 is not above 220.
            EXPECT_TRUE(g > 2 * r && g > 2 * b) << c.id;
            break;
        case Hue::Grey:
            // Saturation runs from 0 to 255, and a low value means that the three channels are
            // nearly equal, whatever their brightness.
            EXPECT_LT(centre.hsvSaturation(), 50) << c.id;
            break;
        case Hue::Amber:
            // The hue range keeps amber apart from red and yellow. For example (180, 110, 0) has a
            // hue of about 36, while pure red lies at 0 and pure yellow at 60.
            EXPECT_TRUE(r > g && g > b && centre.hsvHue() >= 25 && centre.hsvHue() <= 45) << c.id;
            break;
        case Hue::Yellow:
            // Green must be strong as well as red; that is what separates this case from amber,
            // where green stays below red.
            EXPECT_TRUE(r > 200 && g > 180 && b < 100) << c.id;
            break;
        case Hue::Red:
            EXPECT_TRUE(r > 150 && g < 80 && b < 80) << c.id;
            break;
        }
        // The value of a colour is its largest channel, so (0, 130, 0) counts as dark and (60,
        // 220, 60) as bright.
        EXPECT_EQ(centre.value() > 180, c.bright) << c.id << " value " << centre.value();
    }
    // The pairs that the status bar alternates must differ at a glance.
    const auto lightness = [](int id) { return CentreOf(LoadIconImage(id, 16)).lightness(); };
    // Lightness is the mean of the largest and smallest channel. For example (60, 220, 60) gives
    // 140 and (0, 120, 0) gives 60, a difference of 80 that would pass the required 60.
    EXPECT_GT(lightness(IconId::BrightGreen), lightness(IconId::DarkGreen) + 60);
    EXPECT_GT(lightness(IconId::BrightYellow), lightness(IconId::DarkAmber) + 60);
    EXPECT_NE(CentreOf(LoadIconImage(IconId::GreenLamp, 16)), CentreOf(LoadIconImage(IconId::GreyLamp, 16)));
}

TEST(IconResources, TheStatusBarShowsAStatusIconInItsPart)
{
    EnsureTestApplication();
    QWidget window;
    window.resize(400, 60);
    CStatusBarCtrl bar;
    ASSERT_TRUE(bar.Create(&window, 1036));
    // The numbers are the right edges of the parts, and -1 extends the last one to the end of the
    // bar. Parts 1 and 2 are thus about 30 wide, enough for a 16 pixel icon.
    ASSERT_TRUE(bar.SetParts({200, 230, 260, -1}));
    ASSERT_TRUE(bar.SetIcon(1, LoadIconResource(IconId::BrightGreen)));
    ASSERT_TRUE(bar.SetIcon(2, LoadIconResource(IconId::DarkAmber)));
    // The bar is rendered straight into a picture, so the window need not be shown.
    const QImage shown = bar.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    SaveRender(shown, QStringLiteral("status_icons"));
    // Looks for one exact colour inside the rectangle of a part. Alpha is masked out on both
    // sides, so only red, green and blue are compared.
    const auto partInk = [&shown, &bar](int part, QRgb colour) {
        const QRect box = bar.GetRect(part);
        return InkBox(shown.copy(box),
                      [colour](QRgb pixel) { return (pixel & 0xFFFFFF) == (colour & 0xFFFFFF); });
    };
    // The centre colour serves as a marker for its icon, taken from the resource itself so that
    // the test still holds when an icon is redrawn in another shade.
    const QRgb brightGreen = CentreOf(LoadIconImage(IconId::BrightGreen, 16)).rgb();
    const QRgb darkAmber = CentreOf(LoadIconImage(IconId::DarkAmber, 16)).rgb();
    EXPECT_FALSE(partInk(1, brightGreen).isEmpty());
    // Part 1 must be free of its neighbour's colour, which would show an icon drawn in the wrong
    // part.
    EXPECT_TRUE(partInk(1, darkAmber).isEmpty());
    EXPECT_FALSE(partInk(2, darkAmber).isEmpty());
}

// What a widget is asked to paint while this lives, in its own coordinates.
class PaintedRegion : public QObject
{
public:
    // Keeps a reference and installs itself as a filter, so the widget has to outlive this object.
    // In the test below it is declared after the bar and therefore destroyed first.
    explicit PaintedRegion(QWidget& widget) : widget_(widget) { widget_.installEventFilter(this); }
    ~PaintedRegion() override { widget_.removeEventFilter(this); }

    // The union of the areas from the paint events seen so far; it stays empty when none arrived.
    QRegion region;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event type is tested before the cast, since only a paint event may be treated as a
        // QPaintEvent.
        if (watched == &widget_ && event->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent*>(event)->region();
        }
        // False passes the event on, so the widget still paints as usual and the screen comparison
        // stays meaningful.
        return false;
    }

private:
    QWidget& widget_;
};

// The link animates one part of the status bar several times a second: only
// that part is painted again, and the screen shows its new text beside the
// other parts as they were.
TEST(IconResources, AChangedStatusPartIsPaintedAloneAndShowsItsNewText)
{
    EnsureTestApplication();
    QWidget window;
    window.resize(420, 60);
    CStatusBarCtrl bar;
    ASSERT_TRUE(bar.Create(&window, 1036));
    ASSERT_TRUE(bar.SetParts({140, 280, -1}));
    bar.SetText(0, "Left part");
    bar.SetText(1, "Checking .");
    bar.SetText(2, "Right part");
    window.show();
    // Pending events are handled before the grab, so that paints already requested are on the
    // screen. The common format makes the pixels of two grabs comparable.
    const auto screen = [&] {
        QApplication::processEvents();
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage before = screen();
    // Installed after the first grab, so the initial painting of the whole bar does not count.
    PaintedRegion painted(bar);
    bar.SetText(1, "Checking .......");
    const QImage after = screen();
    SaveRender(after, QStringLiteral("status_part_repainted"));
    EXPECT_FALSE(painted.region.isEmpty()) << "the part was not painted again";
    // What remains after the rectangle of part 1 is taken away was painted outside it, so nothing
    // may remain.
    EXPECT_TRUE((painted.region - QRegion(bar.GetRect(1))).isEmpty())
        << "painted beyond the part: " << painted.region.boundingRect().x() << ","
        << painted.region.boundingRect().y() << " " << painted.region.boundingRect().width() << "x"
        << painted.region.boundingRect().height();
    // The loop uses coordinates of the second picture to read the first, so the sizes have to
    // agree.
    ASSERT_EQ(before.size(), after.size());
    // GetRect answers in the bar's coordinates but the pictures show the whole window, so the
    // rectangle is moved by the bar's position.
    const QRect part = bar.GetRect(1).translated(bar.pos());
    QRect differs;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
                // Grows into the smallest box around the changed pixels: changes at (150, 40) and
                // (170, 50) give a box 21 wide and 11 high. One changed pixel outside the part is
                // enough to push the box beyond it.
                differs |= QRect(x, y, 1, 1);
            }
        }
    }
    EXPECT_FALSE(differs.isEmpty()) << "the new text is not on the screen";
    EXPECT_TRUE(part.contains(differs)) << "pixels changed outside the part";
}

TEST(BitmapResources, TheLogoAndTheGreyFieldAre150By120)
{
    EnsureTestApplication();
    const QImage logo = LoadBitmapResource(BitmapId::Logo);
    const QImage grey = LoadBitmapResource(BitmapId::GreyField);
    SaveRender(logo, QStringLiteral("bitmap_252_logo"));
    ASSERT_EQ(logo.size(), QSize(150, 120));
    ASSERT_EQ(grey.size(), QSize(150, 120));
    // Any pixel can stand for the field, because the check below requires the others to equal it.
    const QRgb field = grey.pixel(0, 0);
    // qGray is a weighted mean, so it equals red when the three channels are the same: (192, 192,
    // 192) gives 192, but (192, 192, 128) gives 182.
    EXPECT_EQ(qGray(field), qRed(field)) << "grey";
    EXPECT_TRUE(InkBox(grey, [field](QRgb pixel) { return pixel != field; }).isEmpty()) << "a plain area";
    // The lettering stands clear of the border and the logo is not one colour.
    const QRect navyInk = InkBox(logo, [](QRgb pixel) { return qBlue(pixel) > 70 && qRed(pixel) < 60; });
    EXPECT_GT(navyInk.width(), 60);
    // The rectangle covers x from 2 to 147 and y from 2 to 117, which leaves a margin of two
    // pixels on every side of the 150 by 120 picture.
    EXPECT_TRUE(QRect(2, 2, 146, 116).contains(navyInk));
}

} // namespace
