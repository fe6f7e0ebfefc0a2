/*
 * Draws the scope into images and checks it by reading pixels. A ScopeView describes what to show:
 * the spectrum, the average's sums, the full scale, the cursor and the zones. Lines and filled
 * areas are matched by exact colour, smoothed text by hue. The last test runs one ScopeBackdrop
 * through a chain of changes and compares every result with a picture drawn without it. The
 * rendered pictures are also saved for viewing.
 */
#include <functional>
#include <gtest/gtest.h>

#include "stream/EnergyScale.h"
#include "support/NumericLocale.h"
#include "support/TestApplication.h"
#include "ui/RenderCheck.h"
#include "ui/scope/ScopePicture.h"
#include "ui/scope/ScopeScale.h"

namespace {

// A spectrum with one line at `mev` on N channels, counted over 1000 ms.
std::vector<std::uint16_t> LineSpectrum(int count, double mev, std::uint16_t top)
{
    // A floor of 5 counts in each channel lets the curve run along the bottom, with `top` standing
    // out from it.
    std::vector<std::uint16_t> values(count, 5);
    // Rounds to the nearest channel, so the line may stand up to half a channel from `mev`. The
    // energy must fall on one of the `count` channels, as the index isn't checked.
    const int at = static_cast<int>(std::lround(EnergyChannel(mev, count)));
    values[at] = top;
    return values;
}

// Shares the fixed picture size and the pixel tests among the cases below.
class ScopePictureTest : public ::testing::Test
{
protected:
    // Drawing text into an image needs the application object with its fonts.
    void SetUp() override { EnsureTestApplication(); }

    // The picture is 1000 x 300 throughout; the pixel positions written out in the tests hold for
    // this size only.
    QImage Draw(const ScopeView& view, const char* name)
    {
        QImage picture(1000, 300, QImage::Format_RGB32);
        DrawScopePicture(picture, view);
        SaveRender(picture, name);
        return picture;
    }

    // Text is smoothed: its pixels are judged by their hue.
    static bool Yellowish(QRgb p) { return qRed(p) > 120 && qGreen(p) > 120 && qBlue(p) < 80; }
    // Grid labels are told from the yellow ones by their blue part: above 120 here, below 80
    // there.
    static bool Cyanish(QRgb p) { return qRed(p) > 80 && qGreen(p) > 120 && qBlue(p) > 120; }

    // Looks for an exact colour in one column, from fromY up to but not including toY. A column is
    // searched rather than a single pixel where a line is dotted or its height may be a pixel or
    // so off.
    static bool ColumnHas(const QImage& image, int x, QRgb colour, int fromY, int toY)
    {
        for (int y = fromY; y < toY; ++y) {
            if (image.pixel(x, y) == colour) {
                return true;
            }
        }
        return false;
    }
};

} // namespace

TEST_F(ScopePictureTest, EmptyScopeShowsGridAxisCursorAndNoData)
{
    // No trace length, channels or spectrum are set, so the view stays in its state without data.
    ScopeView view;
    view.fullScale = 10;
    view.cursorLevel = 146;
    const QImage picture = Draw(view, "scope_empty");
    // Grid lines at a fifth of the height each, right across.
    for (const int y : {60, 120, 180, 240}) {
        // A fifth of the height of 300 is 60, which gives the four rows tested.
        EXPECT_EQ(picture.pixel(300, y), ScopeColour::Grid) << y;
    }
    // Energy lines at 0.5 .. 2.5 MeV down from y = 8.
    for (const double mev : {0.5, 1.0, 1.5, 2.0, 2.5}) {
        EXPECT_EQ(picture.pixel(EnergyX(mev, 1000), 150), ScopeColour::Grid) << mev;
    }
    // The dotted cursor at 1.46 MeV.
    EXPECT_TRUE(ColumnHas(picture, EnergyX(1.46, 1000), ScopeColour::Cursor, 40, 280));
    // "No DATA" in yellow near (10, 150), and no curve.
    const QRect noData = InkBox(picture.copy(0, 120, 120, 31), Yellowish);
    // The crop covers rows 120 to 150 at the left edge, so the energy labels at the top can't be
    // mistaken for the message.
    EXPECT_FALSE(noData.isEmpty());
    // The text starts at x = 10; one pixel is allowed for smoothing.
    EXPECT_GE(noData.left(), 9);
}

TEST_F(ScopePictureTest, CursorLabelKeepsItsPointUnderADecimalCommaLocale)
{
    ScopeView view;
    view.fullScale = 10;
    view.cursorLevel = 146;
    QImage withPoint;
    {
        // The C locale holds only inside this block. It must be gone before the comma locale is
        // set, so that the second picture is really drawn under the other one.
        const NumericLocale plain{"C"};
        withPoint = Draw(view, "scope_cursor_label_point");
    }
    const auto locale = DecimalCommaLocale();
    ASSERT_TRUE(locale.IsActive())
        << "no decimal-comma locale installed; scripts/setup generates de_DE.UTF-8";
    // Compares whole pictures pixel by pixel, which avoids having to read the label's text.
    EXPECT_TRUE(Draw(view, "scope_cursor_label_comma_locale") == withPoint)
        << "the cursor's label is not the one drawn under the C locale";
}

TEST_F(ScopePictureTest, LineStandsAtItsEnergyForBothChannelCounts)
{
    for (const int count : {250, 500}) {
        const std::vector<std::uint16_t> latest = LineSpectrum(count, 1.76, 80);
        ScopeView view;
        // Trace length 1 goes with 250 channels and 2 with 500.
        view.traceLength = count == 250 ? 1 : 2;
        view.channelCount = count;
        view.countTimeMs = 1000;
        // The view keeps a pointer, so the vector must outlive each draw from this view.
        view.latest = &latest;
        view.fullScale = 100;
        // Puts the cursor at 0.30 MeV, well away from the line at 1.76 MeV.
        view.cursorLevel = 30;
        const QImage picture = Draw(view, count == 250 ? "scope_line_250" : "scope_line_500");
        // The peak's top (80 cps of 100) is the curve's highest yellow point.
        const QRect curve =
            InkBox(picture.copy(0, 20, 1000, 260), [](QRgb p) { return p == ScopeColour::Latest; });
        ASSERT_FALSE(curve.isEmpty());
        // The crop began at row 20, below the energy labels, so its offset is added back.
        const int peakY = 20 + curve.top();
        // The baseline is row 298. 80 x 298 / 100 = 238 rows up from there puts the peak at row
        // 60.
        EXPECT_NEAR(peakY, (300 - 2) - 80 * 298 / 100, 1);
        // Takes the leftmost curve pixel in the peak's row; -1 means none was found.
        int peakX = -1;
        for (int x = 0; x < 1000 && peakX < 0; ++x) {
            if (picture.pixel(x, peakY) == ScopeColour::Latest) {
                peakX = x;
            }
        }
        // The tolerance is one channel's width plus a pixel: 5 pixels for 250 channels, 3 for 500.
        EXPECT_NEAR(peakX, EnergyX(1.76, 1000), 1000.0 / count + 1) << count;
    }
}

TEST_F(ScopePictureTest, GridLabelsOfLinearAndLogScales)
{
    // 1000 counts in a count time of 1000 ms are 1000 cps.
    const std::vector<std::uint16_t> latest = LineSpectrum(250, 2.61, 1000);
    std::vector<double> sums(250, 0.0);
    // The sums hold the total over all spectra. With spectraCount 2, a sum of 200 in channel 100
    // averages to 100 cps.
    sums[100] = 2 * 100.0;
    ScopeView view;
    view.traceLength = 1;
    view.channelCount = 250;
    view.countTimeMs = 1000;
    view.latest = &latest;
    view.sums = &sums;
    view.spectraCount = 2;
    // Shows the latest spectrum and the average together; the checks below need both curves.
    view.spotType = 2;
    // The log scale spans five decades with 10000 cps at the top. Over 298 rows, 100 cps lies two
    // fifths down at about row 119 and 1000 cps one fifth down at about row 60, inside the row
    // ranges searched below.
    view.fullScale = kLogFullScale;
    view.cursorLevel = 290; // right-aligned text
    // Without this switch the zones would stay hidden even though they are set.
    view.useBackground = true;
    view.zones = {ScopeZone{1.37, 1.57, "K"}, ScopeZone{1.66, 1.86, "U"}, ScopeZone{2.41, 2.81, "Th"}};
    const QImage picture = Draw(view, "scope_log_zones");
    // Zones filled between their energies.
    EXPECT_EQ(picture.pixel(EnergyX(1.47, 1000), 100), ScopeColour::Zone1);
    EXPECT_EQ(picture.pixel(EnergyX(1.76, 1000) + 3, 100), ScopeColour::Zone2);
    EXPECT_EQ(picture.pixel(EnergyX(2.6, 1000), 100), ScopeColour::Zone3);
    // Zone labels in grey at the bottom.
    EXPECT_FALSE(InkBox(picture.copy(EnergyX(1.37, 1000), 240, 60, 58), [](QRgb p) {
                     return p == ScopeColour::ZoneLabel;
                 }).isEmpty());
    // The average curve reaches 100 cps: two decades below the top, y = 2/5.
    EXPECT_TRUE(
        ColumnHas(picture, static_cast<int>(ChannelX(100, 250, 1000)), ScopeColour::Average, 115, 125));
    // The latest: 1000 cps at 2.61 MeV, one decade below the top.
    EXPECT_TRUE(ColumnHas(
        picture,
        static_cast<int>(ChannelX(static_cast<int>(std::lround(EnergyChannel(2.61, 250))), 250, 1000)),
        ScopeColour::Latest, 55, 65));
    // Grid labels at the right edge.
    EXPECT_FALSE(InkBox(picture.copy(960, 40, 40, 20), Cyanish).isEmpty());
}

TEST_F(ScopePictureTest, TinyPictureIsOnlyCleared)
{
    ScopeView view;
    // Two rows leave no height for a curve, since the baseline sits two rows above the bottom.
    QImage picture(10, 2, QImage::Format_RGB32);
    DrawScopePicture(picture, view);
    EXPECT_EQ(picture.pixel(5, 1), ScopeColour::Background);
}

// The kept backdrop must give the very picture a fresh draw gives, through
// every change an operator makes, and be drawn anew only when it shows one.
TEST_F(ScopePictureTest, KeptBackdropGivesTheFreshPictureAndIsRedrawnOnlyWhenItChanges)
{
    // The steps below assign new contents to this vector. The vector itself stays in place, so the
    // pointer in the view remains good.
    std::vector<std::uint16_t> latest = LineSpectrum(500, 1.46, 60);
    std::vector<double> sums(500, 1.0);
    ScopeView view;
    view.countTimeMs = 1000;
    view.latest = &latest;
    view.sums = &sums;
    view.fullScale = 100;
    view.cursorLevel = 146;
    view.zones = {ScopeZone{1.37, 1.57, "K"}, ScopeZone{1.66, 1.86, "U"}, ScopeZone{2.41, 2.81, "Th"}};
    QSize size(700, 220);
    // Used twice: for the first spectrum and for its return after the clear.
    const auto spectrum = [&] {
        view.traceLength = 2;
        view.channelCount = 500;
    };
    // `change` alters the view, the data or the size; `redrawn` says whether the backdrop must be
    // drawn anew for it.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool redrawn;
    };
    // The steps build on one another, so their order matters. Moving a zone costs no redraw in "a
    // hidden zone moved" only because the step before hid the zones, while the same kind of change
    // with zones shown does cost one.
    const Step steps[] = {
        {"no spectrum yet", [] {}, true},
        {"the first spectrum", spectrum, true},
        {"a new spectrum", [&] { latest = LineSpectrum(500, 2.61, 90); }, false},
        {"the average grows",
         [&] {
             sums.assign(500, 30.0);
             view.spectraCount = 2;
         },
         false},
        {"both curves shown", [&] { view.spotType = 2; }, false},
        {"the window resized", [&] { size = QSize(900, 260); }, true},
        {"the window only taller", [&] { size = QSize(900, 300); }, true},
        {"another full scale", [&] { view.fullScale = 1000; }, true},
        {"the log scale", [&] { view.fullScale = kLogFullScale; }, true},
        {"the cursor moved", [&] { view.cursorLevel = 290; }, true},
        {"zones shown", [&] { view.useBackground = true; }, true},
        {"a zone renamed", [&] { view.zones[1].label = "U238"; }, true},
        {"a zone moved", [&] { view.zones[2].minMeV = 2.5; }, true},
        {"zones hidden", [&] { view.useBackground = false; }, true},
        {"a hidden zone moved", [&] { view.zones[0].maxMeV = 1.6; }, false},
        {"cleared to no spectrum", [&] { view.traceLength = 0; }, true},
        {"the spectrum back", spectrum, true},
    };
    // Lives through all the steps. It starts empty, so the first step counts as a redraw although
    // it changes nothing.
    ScopeBackdrop backdrop;
    QImage kept(size, QImage::Format_RGB32);
    for (const Step& step : steps) {
        step.change();
        const int drawsBefore = backdrop.DrawCount();
        // A new image is made only when the size changes. Otherwise the picture of the step before
        // is drawn over, and anything left behind from it would show in the comparison.
        if (kept.size() != size) {
            kept = QImage(size, QImage::Format_RGB32);
        }
        DrawScopePicture(kept, view, backdrop);
        // The reference: the same view on a new image, without a kept backdrop.
        QImage fresh(size, QImage::Format_RGB32);
        DrawScopePicture(fresh, view);
        EXPECT_TRUE(kept == fresh) << step.what;
        // Compares the counter's growth in this step, so a second redraw fails as surely as a
        // missing one.
        EXPECT_EQ(backdrop.DrawCount() - drawsBefore, step.redrawn ? 1 : 0) << step.what;
    }
    SaveRender(kept, "scope_kept_backdrop");
}
