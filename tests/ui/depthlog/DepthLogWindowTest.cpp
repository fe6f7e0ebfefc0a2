#include <QPainter>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "RampBlock.h"
#include "app/AcquisitionBlocks.h"
#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "settings/SettingsGlobals.h"
#include "support/TestApplication.h"
#include "ui/RenderCheck.h"
#include "ui/depthlog/DrawerKWBCtrl.h"

namespace {

// The image rows that hold curve ink, top to bottom.
std::vector<int> CurveRows(const QImage& image)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < LogImage::kCurveColumns; ++x) {
            if (image.pixel(x, y) == LogImage::kCurveInk) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

// Where a fresh image put its rows, read from its pixels after the first
// sample: that sample's curve marks its rows, and the rows after them follow
// on in the direction the log grows (these cases draw too few rows for the
// image to move its newest screen).
struct DrawnRows
{
    int first = 0; // image row of the first row drawn
    int perSample = 0;
    bool down = true;

    // The image row drawn `order`-th; a negative order gives the cleared
    // rows that lie before the first, where the log came from.
    int ImageRow(int order) const { return down ? first + order : first - order; }
};

// What the window must show after `drawn` rows: the newest of them, as many
// as the window and a screen hold, in the order drawn, the newest at the
// bottom when the log grows down and at the top when it grows up; the
// background in the rows left over. Its spectrum columns are stretched to
// the width the curve and the track leave.
QImage ExpectedWindow(const QImage& image, const DrawnRows& layout, int drawn, QSize size)
{
    QImage rows(LogImage::kWidth, size.height(), QImage::Format_RGB32);
    rows.fill(LogImage::kSpectrumBackground);
    const int shown = std::min(size.height(), LogImage::kRowsPerScreen);
    for (int newest = 0; newest < shown; ++newest) {
        const int windowRow = layout.down ? size.height() - 1 - newest : newest;
        const int imageRow = layout.ImageRow(drawn - 1 - newest);
        std::memcpy(rows.scanLine(windowRow), image.constScanLine(imageRow),
                    static_cast<std::size_t>(rows.bytesPerLine()));
    }
    QImage expected(size, QImage::Format_RGB32);
    QPainter painter(&expected);
    const int left = LogImage::kSpectrumLeft;
    const int height = size.height();
    painter.drawImage(QRect(0, 0, left, height), rows, QRect(0, 0, left, height));
    painter.drawImage(QRect(left, 0, std::max(0, size.width() - left), height), rows,
                      QRect(left, 0, LogImage::kSpectrumColumns, height));
    return expected;
}

} // namespace

// Every pixel of the window is painted, with the image where it lies and the
// background where the image leaves rows free.
TEST(DepthLogWindowTest, EveryPixelShowsTheNewestScreenOrTheBackground)
{
    EnsureTestApplication();
    // Levels that run through the palette over the channels.
    UpdateReadback([](LoggerReadback& readback) { readback.countTimeMs = 1000; });
    g_settings.scopeMaximumLevel = 250;
    theApp.session.countFullScale = 200;
    struct Case
    {
        const char* name;
        QSize size;
        int mode;
        int samples;
    };
    const Case cases[] = {
        {"depth_log_window_down", {954, 405}, RecModeDown, 300},
        {"depth_log_window_up", {954, 405}, RecModeUp, 300},
        {"depth_log_window_down_tall", {700, 1400}, RecModeDown, 300},
        {"depth_log_window_up_tall", {700, 1400}, RecModeUp, 300},
        {"depth_log_window_narrow", {120, 300}, RecModeDown, 50},
        {"depth_log_window_empty", {500, 300}, RecModeDown, 0},
    };
    const std::vector<std::uint8_t> block = RampBlock();
    for (const Case& c : cases) {
        QWidget parent;
        auto* drawer = new CDrawerKWBCtrl(); // the parent owns it
        ASSERT_TRUE(drawer->Create(0, QRect(QPoint(0, 0), c.size), &parent, 0)) << c.name;
        const double step = c.mode == RecModeDown ? 0.1 : -0.1;
        // An image that has drawn nothing shows cleared rows wherever it looks.
        DrawnRows layout{.first = LogImage::kMargin, .perSample = 0, .down = false};
        for (int i = 0; i < c.samples; ++i) {
            drawer->AddData(block, 100.0 + i * step, 100, c.mode, 1, 10, static_cast<std::uint16_t>(i % 200));
            if (i == 0) {
                const std::vector<int> rows = CurveRows(drawer->Image().Image());
                ASSERT_FALSE(rows.empty()) << c.name;
                layout.down = c.mode == RecModeDown;
                layout.first = layout.down ? rows.front() : rows.back();
                layout.perSample = static_cast<int>(rows.size());
            }
        }
        // A colour the window never paints shows every pixel it left alone.
        QImage shown(c.size, QImage::Format_RGB32);
        shown.fill(0xFFFF00FF);
        drawer->render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
        SaveRender(shown, c.name);
        const QImage expected =
            ExpectedWindow(drawer->Image().Image(), layout, c.samples * layout.perSample, c.size);
        EXPECT_TRUE(shown == expected) << c.name;
    }
}
