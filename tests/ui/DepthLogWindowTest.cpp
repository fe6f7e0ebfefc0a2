#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

#include "RenderCheck.h"
#include "UiTestApp.h"
#include "app/AcquisitionBlocks.h"
#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "settings/SettingsGlobals.h"
#include "ui/DrawerKWBCtrl.h"

namespace {

// A 250-channel block of 1 s whose counts rise over the channels.
std::vector<std::uint8_t> RampBlock()
{
    std::vector<std::uint8_t> block(512, 0);
    block[0] = 0xE8;
    block[1] = 0x03;
    for (int i = 0; i < 250; ++i) {
        block[12 + 2 * i] = static_cast<std::uint8_t>(i);
    }
    return block;
}

// What the window shows: its background, and over it the newest screen's
// curve and track as they are and its spectrum stretched to the width left.
QImage ExpectedWindow(const LogImage& log, QSize size)
{
    QImage expected(size, QImage::Format_RGB32);
    expected.fill(LogImage::kSpectrumBackground);
    const LogImage::Visible v = log.VisibleRows(size.height());
    const int left = LogImage::kSpectrumLeft;
    QPainter painter(&expected);
    painter.drawImage(QRect(0, v.windowRow, left, v.rows), log.Image(), QRect(0, v.top, left, v.rows));
    painter.drawImage(QRect(left, v.windowRow, std::max(0, size.width() - left), v.rows), log.Image(),
                      QRect(left, v.top, LogImage::kSpectrumColumns, v.rows));
    return expected;
}

} // namespace

// Every pixel of the window is painted, with the image where it lies and the
// background where the image leaves rows free.
TEST(DepthLogWindowTest, EveryPixelShowsTheNewestScreenOrTheBackground)
{
    EnsureUiTestApplication();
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
        for (int i = 0; i < c.samples; ++i) {
            drawer->AddData(block, 100.0 + i * step, 100, c.mode, 1, 10, static_cast<std::uint16_t>(i % 200));
        }
        // A colour the window never paints shows every pixel it left alone.
        QImage shown(c.size, QImage::Format_RGB32);
        shown.fill(0xFFFF00FF);
        drawer->render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
        SaveRender(shown, c.name);
        EXPECT_TRUE(shown == ExpectedWindow(drawer->Image(), c.size)) << c.name;
    }
}
