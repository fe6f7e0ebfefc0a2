/*
 * Turns depth-log samples into rows of an off-screen image and shows the newest of them in a
 * window. AddData reads the settings afresh, draws the sample at once and asks for a repaint; a
 * non-zero refreshTimer holds back further requests until OnTimer has run. Create has to succeed
 * first, as it sets up the palette, the image and the repaint helper. paintEvent copies two
 * strips: the left part at its own width and the spectrum stretched over the rest.
 */
#include "ui/depthlog/DrawerKWBCtrl.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>
#include <cstdlib>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/CoalescedRepaint.h"
#include "platform/DrawnControl.h"
#include "platform/GuiThreadCheck.h"
#include "platform/MessageBox.h"
#include "settings/SettingsGlobals.h"
#include "ui/print/PrinterFont.h"

namespace {

constexpr int kReplayRefreshMs = 100;

// Courier New of 10 points at the screen's vertical resolution, made as the
// printed pages make theirs.
QFont LabelFont(const QWidget& window)
{
    PrintDeviceInfo screen;
    screen.dpiY =
        static_cast<int>(std::lround(window.screen() ? window.screen()->logicalDotsPerInchY() : 96.0));
    PrinterFont font;
    CreatePrinterFont(font, 10, "Courier New", screen);
    return font.font;
}

// The refresh period: `g_settings.refreshTime` live, a fixed one in replay.
unsigned RefreshPeriodMs()
{
    const bool replay = theApp.pStateFlags && theApp.pStateFlags->replayMode.load();
    // Without state flags the run counts as live. The lower bound of 1 keeps a negative setting
    // from becoming a huge unsigned period.
    return static_cast<unsigned>(replay ? kReplayRefreshMs : std::max(1, g_settings.refreshTime.load()));
}

// Taken for each sample, so a changed scale or palette shows in new rows, while rows already drawn
// keep their colours.
LogRowSettings CurrentRowSettings()
{
    LogRowSettings settings;
    settings.countTimeMs = SnapshotReadback().countTimeMs;
    settings.blackAndWhite = theApp.pStateFlags && theApp.pStateFlags->blackAndWhite.load();
    settings.countFullScale = theApp.session.countFullScale.load();
    settings.scopeMaximumLevel = g_settings.scopeMaximumLevel.load();
    settings.palette = LogPalette();
    return settings;
}

} // namespace

CDrawerKWBCtrl::CDrawerKWBCtrl()
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CDrawerKWBCtrl::~CDrawerKWBCtrl() = default;

bool CDrawerKWBCtrl::Create(unsigned style, const QRect& rect, QWidget* parent, int id)
{
    if (!AdoptDrawnControl(this, parent, id, rect)) {
        return false;
    }
    // Must come before the first sample, because drawing a row dereferences the palette pointer.
    BuildLogPalette();
    if (!CreateImage()) {
        return false;
    }
    repaint_ = new CoalescedRepaint(this, RefreshPeriodMs, [this] { OnTimer(); });
    refreshTimer = 0;
    if (style & WS_VISIBLE) {
        show();
    }
    update();
    return true;
}

bool CDrawerKWBCtrl::CreateImage()
{
    // A repeated call keeps the existing image and the rows in it.
    if (image_) {
        return true;
    }
    auto image = std::make_unique<LogImage>();
    if (image->IsNull()) {
        AfxMessageBox("Error : Could not create DIB", MB_ICONSTOP);
        // This ends the whole program, so Create() never gets to report this failure.
        std::exit(-1);
    }
    image->SetLabelFont(LabelFont(*this));
    image->Clear();
    image_ = std::move(image);
    return true;
}

void CDrawerKWBCtrl::ClearImage()
{
    AssertGuiThread();
    if (image_) {
        image_->Clear();
    }
    update();
}

void CDrawerKWBCtrl::AddData(std::span<const std::uint8_t> block, double depth, int depthScale,
                             int recordingMode, int spectrumMode, int depthIntervalCm,
                             std::uint16_t countRate)
{
    // The image has no lock: drawing here and copying in paintEvent must stay on one thread.
    AssertGuiThread();
    if (!image_) {
        return;
    }
    const LogSample sample{block, depth, depthScale, recordingMode, spectrumMode, depthIntervalCm, countRate};
    // False means the sample's spectrum mode was rejected and no row was drawn, so no repaint is
    // needed.
    if (image_->AddData(sample, CurrentRowSettings())) {
        StartRefresh();
    }
}

void CDrawerKWBCtrl::StartRefresh()
{
    // refreshTimer serves as a flag that a request is outstanding, which folds all samples of one
    // period into one repaint.
    if (refreshTimer != 0 || !repaint_) {
        return;
    }
    refreshTimer = kRefreshTimer;
    repaint_->RequestRepaint();
}

void CDrawerKWBCtrl::OnTimer()
{
    // Cleared first, so that the next sample can request a repaint again.
    refreshTimer = 0;
    update();
}

void CDrawerKWBCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor background = QColor::fromRgb(LogImage::kSpectrumBackground);
    const LogImage::Visible visible = image_ ? image_->VisibleRows(height()) : LogImage::Visible{};
    if (visible.rows <= 0) {
        painter.fillRect(rect(), background);
        return;
    }
    // Only the rows the image leaves free are filled: the window is painted
    // at every sample, and a fill under the image would be wasted work.
    const int below = visible.windowRow + visible.rows;
    // At least one of the two strips is empty: an image growing down leaves its free rows above,
    // one growing up leaves them below.
    painter.fillRect(QRect(0, 0, width(), visible.windowRow), background);
    painter.fillRect(QRect(0, below, width(), height() - below), background);
    const QImage& image = image_->Image();
    const int left = LogImage::kSpectrumLeft;
    painter.drawImage(QRect(0, visible.windowRow, left, visible.rows), image,
                      QRect(0, visible.top, left, visible.rows));
    // In a window narrower than the left part the spectrum gets width 0 instead of a negative one.
    painter.drawImage(QRect(left, visible.windowRow, std::max(0, width() - left), visible.rows), image,
                      QRect(left, visible.top, LogImage::kSpectrumColumns, visible.rows));
}
