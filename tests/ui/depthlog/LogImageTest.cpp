#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

#include "RampBlock.h"
#include "app/AcquisitionBlocks.h"
#include "settings/Palettes.h"
#include "support/TestApplication.h"
#include "ui/RenderCheck.h"
#include "ui/depthlog/LogImage.h"

namespace {

struct LogImageRun : ::testing::Test
{
    LogImage image;
    LogRowSettings settings;
    std::vector<std::uint8_t> block = RampBlock();

    void SetUp() override
    {
        EnsureTestApplication();
        image.Clear();
        settings.countTimeMs = 1000;
        settings.countFullScale = 200;
        settings.scopeMaximumLevel = 250; // channel i gives level trunc(i * 256 / 250)
        settings.palette = std::make_shared<const LogPaletteTable>(MakeLogPalette(BuiltInPalette()));
    }

    // Samples every 10 cm from `from` metres, each with `count` counts/s.
    void Run(int mode, double from, int samples, int scale = 100, int count = 100)
    {
        const double step = mode == RecModeDown ? 0.1 : -0.1;
        for (int i = 0; i < samples; ++i) {
            const LogSample sample{
                block, from + i * step, scale, mode, 1, 10, static_cast<std::uint16_t>(count)};
            ASSERT_TRUE(image.AddData(sample, settings));
        }
    }

    // The newest row drawn.
    int NewestRow() const
    {
        return image.GrowsDown() ? image.RingRow() + LogImage::kRowsPerScreen - 1 : image.RingRow();
    }
    QRgb Pixel(int x, int row) const { return image.Image().pixel(x, row); }

    // Rows of the newest screen, as a window of `height` rows would show them.
    QImage Screen(int height = 600) const
    {
        const LogImage::Visible v = image.VisibleRows(height);
        return image.Image().copy(0, v.top, LogImage::kSpectrumLeft + LogImage::kSpectrumColumns, v.rows);
    }

    // Rows between `first` and `last` of the newest screen whose track carries
    // the black label colour at its centre column, or red.
    int RowsWithLabelInk(bool red) const
    {
        int rows = 0;
        const int top = image.RingRow();
        for (int y = top; y < top + LogImage::kRowsPerScreen; ++y) {
            for (int x = 130; x < 162; ++x) {
                const QRgb p = Pixel(x, y);
                const bool ink = red ? (qRed(p) > 200 && qGreen(p) < 80) : (qRed(p) < 60 && qGreen(p) < 60);
                if (ink) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    }
};

TEST_F(LogImageRun, RowsTakeTheirColoursFromThePalette)
{
    Run(RecModeDown, 0.0, 1);
    const int row = NewestRow();
    const LogPaletteTable& table = *settings.palette;
    // Channel i covers columns 168 + 2i (its half step) and 169 + 2i.
    for (const int channel : {0, 10, 100, 249}) {
        const int level = channel * 256 / 250;
        EXPECT_EQ(Pixel(169 + 2 * channel, row), table[level].colour) << channel;
    }
    EXPECT_EQ(Pixel(168 + 2 * 100, row), table[(99 * 256 / 250 + 100 * 256 / 250) / 2].colour);
    settings.blackAndWhite = true;
    Run(RecModeDown, 0.1, 1);
    EXPECT_EQ(Pixel(169 + 200, NewestRow()), table[100 * 256 / 250].grey);
}

TEST_F(LogImageRun, TheCountCurveIsInterpolatedOverTheRows)
{
    Run(RecModeDown, 0.0, 1, 100, 100);
    Run(RecModeDown, 0.1, 1, 100, 200); // five rows of 2 cm: 120, 140, 160, 180, 200
    const int last = NewestRow();
    for (int n = 0; n < 5; ++n) {
        const int expected = std::min(123, (120 + 20 * n) * 124 / 200);
        EXPECT_EQ(Pixel(expected, last - 4 + n), LogImage::kCurveInk) << n;
    }
    settings.countFullScale = 0; // never a division by zero
    Run(RecModeDown, 0.2, 1, 100, 200);
    EXPECT_EQ(Pixel(0, NewestRow()), LogImage::kCurveInk);
}

TEST_F(LogImageRun, DownLabelsMetresInBlackAndNegativeDepthsInRed)
{
    Run(RecModeDown, -1.5, 30); // -1.5 m to +1.4 m
    SaveRender(Screen(), QStringLiteral("log_image_down"));
    EXPECT_GT(RowsWithLabelInk(true), 3);  // -1
    EXPECT_GT(RowsWithLabelInk(false), 3); // 0 and 1 (and tick ink)
    // The newest row is the bottom row of the window; 1 m lies 20 rows of
    // 2 cm above the last row (1.48 m).
    const LogImage::Visible v = image.VisibleRows(600);
    EXPECT_EQ(v.top + v.rows - 1, NewestRow());
    const int metreRow = NewestRow() - 24;
    EXPECT_EQ(Pixel(2, metreRow), LogImage::kInk); // solid line at a label
    EXPECT_EQ(Pixel(124 + 2, metreRow), LogImage::kInk);
    EXPECT_EQ(Pixel(124 + 41, metreRow), LogImage::kInk);
}

TEST_F(LogImageRun, UpGrowsTowardTheTopWithTicksAtBothEdges)
{
    Run(RecModeUp, 2.0, 35); // 2.0 m up to -1.4 m
    SaveRender(Screen(), QStringLiteral("log_image_up"));
    EXPECT_EQ(image.VisibleRows(600).top, NewestRow());
    // 1.5 m at scale 100: a 6-pixel tick and a dotted line, 25 rows of 2 cm
    // above the first row (2.00 m).
    const int firstRow = NewestRow() + 35 * 5 - 1;
    const int row150 = firstRow - 25;
    EXPECT_EQ(Pixel(124 + 5, row150), LogImage::kInk);
    EXPECT_EQ(Pixel(124 + 6, row150), LogImage::kTrackBackground);
    EXPECT_EQ(Pixel(0, row150), LogImage::kInk);
    EXPECT_EQ(Pixel(1, row150), LogImage::kCurveBackground);
    EXPECT_GT(RowsWithLabelInk(true), 3);
}

TEST_F(LogImageRun, TheRingWrapsAfterThreeScreensWithoutBreakingTheScreen)
{
    Run(RecModeDown, 0.0, 236 * 3 + 50); // five rows per sample, past three screens
    SaveRender(Screen(1180), QStringLiteral("log_image_wrapped"));
    EXPECT_GE(image.RingRow(), LogImage::kMargin);
    EXPECT_LE(image.RingRow() + LogImage::kRowsPerScreen, LogImage::kHeight - LogImage::kMargin);
    // The curve stays continuous over the newest screen: every row has ink.
    for (int y = image.RingRow(); y <= NewestRow(); ++y) {
        ASSERT_EQ(Pixel(124, y) == LogImage::kCurveInk || Pixel(62, y) == LogImage::kCurveInk, true) << y;
    }
    Run(RecModeUp, 70.0, 236 * 3 + 50);
    EXPECT_GE(image.RingRow(), LogImage::kMargin);
}

TEST_F(LogImageRun, AWindowTallerThanAScreenShowsOnlyTheNewestScreen)
{
    Run(RecModeDown, 0.0, 10);
    for (const int height : {0, 100, 1180, 1500, 5000}) {
        const LogImage::Visible v = image.VisibleRows(height);
        EXPECT_GE(v.top, 0);
        EXPECT_LE(v.top + v.rows, LogImage::kHeight);
        EXPECT_LE(v.rows, LogImage::kRowsPerScreen);
        EXPECT_EQ(v.windowRow + v.rows, std::max(height, 0) >= v.rows ? std::max(height, v.rows) : v.rows);
    }
}

TEST_F(LogImageRun, ADepthJumpAndOtherModesStillDrawOneSample)
{
    Run(RecModeDown, 0.0, 1);
    Run(RecModeDown, 100000.0, 1);
    Run(RecModeDown, 1e300, 1);
    Run(RecModeTime, 0.0, 1);
    const LogSample wide{block, 0.0, 100, RecModeDown, 3, 10, 0};
    EXPECT_FALSE(image.AddData(wide, settings));
    const std::vector<std::uint8_t> shortBlock(5, 0xFF);
    const LogSample cut{shortBlock, 0.0, 100, RecModeDown, 2, 10, 0};
    EXPECT_TRUE(image.AddData(cut, settings));
}

} // namespace
