/*
 * Collects spectra, keeps their running sums and shows them as a picture drawn off screen.
 * AddSpectrum, Clear and cursor drags only change state and ask for a repaint; the timer then
 * calls DrawSpectrum, which fills picture_, and paintEvent merely copies that. The cursor level
 * lives in the global settings, so a drag changes it at once, while saving it and telling the
 * owner wait for CommitCursor. Everything that touches the spectra is meant for the GUI thread.
 */
#include "ui/scope/WaveCtrl.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/CoalescedRepaint.h"
#include "platform/Dialog.h"
#include "platform/DrawnControl.h"
#include "platform/GuiThreadCheck.h"
#include "settings/Preferences.h"
#include "settings/SettingsGlobals.h"
#include "stream/DataRecord.h"
#include "ui/scope/ScopeScale.h"

namespace {

// Size of the sums. A block brings at most 500 channels, so adding one stays inside.
constexpr int kMaxChannels = 4096;

std::array<ScopeZone, 3> ConfiguredZones()
{
    return {ScopeZone{g_settings.bkgZ1Min, g_settings.bkgZ1Max, g_settings.bkgZ1Label},
            ScopeZone{g_settings.bkgZ2Min, g_settings.bkgZ2Max, g_settings.bkgZ2Label},
            ScopeZone{g_settings.bkgZ3Min, g_settings.bkgZ3Max, g_settings.bkgZ3Label}};
}

void SaveScopeSettings()
{
    CPreferences prefs;
    prefs.SaveParameters();
}

} // namespace

CWaveCtrl::CWaveCtrl() : channelSums_(kMaxChannels, 0.0)
{
    // paintEvent fills the widget itself, so Qt need not erase it first, which would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves with no button held would not arrive and the owner would get no
    // kNotifyMouseMove for them.
    setMouseTracking(true);
    repaint_ = new CoalescedRepaint(this, kRedrawPeriodMs, [this] { OnRedrawTimer(); });
}

CWaveCtrl::~CWaveCtrl() = default;

bool CWaveCtrl::CreateOver(CDialog& owner, int placeholderId)
{
    return ReplaceTemplateControl(owner, placeholderId, this);
}

void CWaveCtrl::AddSpectrum(std::span<const std::uint8_t> block, int /*channelHint*/, int traceLength,
                            bool redraw)
{
    AssertGuiThread();
    BlockChannels channels = ReadBlockChannels(block, traceLength);
    // A block too short for its trace length changes nothing: the previous spectrum, sums and
    // count stay.
    if (channels.channelCount == 0) {
        return;
    }
    scaleCode_ = block.size() > 8 && block[8] <= 3 ? block[8] : 0;
    traceLength_ = traceLength;
    fullScale_ = g_settings.scopeMaximumLevel;
    channelCount_ = channels.channelCount;
    // The block's own count time: the readback may already hold a later one.
    countTimeMs_ = traceLength == 1 || traceLength == 2 ? ReadSpectrumBlockHeader(block).countTimeMs
                                                        : SnapshotReadback().countTimeMs;
    latest_ = std::move(channels.values);
    for (int i = 0; i < channelCount_; ++i) {
        // Each spectrum is turned into counts per second with its own count time and scale code
        // before it is summed, so dividing by spectraCount_ gives an average in which all spectra
        // weigh the same.
        channelSums_[i] += ChannelCps(latest_[i], countTimeMs_, scaleCode_);
    }
    ++spectraCount_;
    if (redraw) {
        InvalidateScope();
    }
}

void CWaveCtrl::Clear()
{
    AssertGuiThread();
    // Zeroed rather than emptied, so the channel count still matches and a flat spectrum is drawn.
    std::fill(latest_.begin(), latest_.end(), 0);
    std::fill(channelSums_.begin(), channelSums_.end(), 0.0);
    spectraCount_ = 0;
    InvalidateScope();
}

void CWaveCtrl::SetTraceLength(int traceLength)
{
    traceLength_ = traceLength;
    InvalidateScope();
}

void CWaveCtrl::InvalidateScope()
{
    repaint_->RequestRepaint();
}

bool CWaveCtrl::IsRedrawPending() const
{
    return repaint_->IsPending();
}

void CWaveCtrl::DrawSpectrum()
{
    AssertGuiThread();
    // Nothing is drawn while the main window is minimized; picture_ and the draw count stay as
    // they were.
    if (QWidget* main = window()->parentWidget(); main && main->window()->isMinimized()) {
        return;
    }
    fullScale_ = g_settings.scopeMaximumLevel;
    ScopeView view;
    view.traceLength = traceLength_;
    // channelCount_ starts at 256 while latest_ is still empty; the smaller of the two keeps the
    // drawing from reading past the values.
    view.channelCount = std::min(channelCount_, static_cast<int>(latest_.size()));
    view.scaleCode = scaleCode_;
    view.countTimeMs = countTimeMs_;
    // The view borrows both vectors, so it must not outlive this call.
    view.latest = &latest_;
    view.sums = &channelSums_;
    view.spectraCount = spectraCount_;
    view.fullScale = fullScale_;
    view.cursorLevel = g_settings.scopeCursorLevel;
    view.spotType = g_settings.scopeSpotType;
    view.useBackground = g_settings.useBackground == 1;
    view.zones = ConfiguredZones();
    // A widget with no width or height still gets one pixel, since a QImage of size zero is null
    // and cannot be painted on.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (picture_.size() != size) {
        picture_ = QImage(size, QImage::Format_RGB32);
    }
    DrawScopePicture(picture_, view, backdrop_);
    drawn_ = true;
    ++drawCount_;
    update();
}

const QImage& CWaveCtrl::Picture()
{
    if (!drawn_) {
        DrawSpectrum();
    }
    return picture_;
}

void CWaveCtrl::OnRedrawTimer()
{
    // Drawing comes first, so the owner hears of a new cursor level after the picture has been
    // redrawn with it.
    DrawSpectrum();
    CommitCursor();
}

void CWaveCtrl::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (picture_.isNull()) {
        painter.fillRect(rect(), Qt::black);
    } else {
        painter.drawImage(0, 0, picture_);
    }
}

void CWaveCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (width() > 0 && height() > 0) {
        InvalidateScope();
    }
}

bool CWaveCtrl::MovesCursor(QMouseEvent* event) const
{
    const Qt::MouseButtons buttons = event->buttons();
    const Qt::KeyboardModifiers keys = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    // Compared for equality, so holding a second button stops the drag. Right with Ctrl or Shift
    // does not move the cursor, nor does left with Ctrl and Shift; Alt is ignored.
    if (buttons == Qt::RightButton && keys == Qt::NoModifier) {
        return true;
    }
    return buttons == Qt::LeftButton && keys == Qt::ControlModifier;
}

int CWaveCtrl::LevelAt(QMouseEvent* event) const
{
    return CursorLevelAtX(static_cast<int>(event->position().x()), width());
}

void CWaveCtrl::mousePressEvent(QMouseEvent* event)
{
    // A left press is reported even with Ctrl held. No press moves the cursor by itself; that
    // takes a move or a double click.
    if (event->button() == Qt::LeftButton) {
        Notify(kNotifyLButtonDown, event);
    }
}

void CWaveCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (!MovesCursor(event)) {
        Notify(kNotifyMouseMove, event);
        return;
    }
    const int level = LevelAt(event);
    // Several pixels can share a level: at width 1000 one level covers about 3.4 pixels, and
    // moving within it causes no redraw or save.
    if (level != g_settings.scopeCursorLevel) {
        g_settings.scopeCursorLevel = level;
        cursorMoved_ = true;
        InvalidateScope();
    }
}

void CWaveCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // Saves a move the timer has not handled yet; if it has, this does nothing.
    CommitCursor();
    if (event->button() == Qt::LeftButton) {
        Notify(kNotifyLButtonUp, event);
    }
}

void CWaveCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!MovesCursor(event)) {
        return;
    }
    // No drag is under way to be committed later, so the level is saved, drawn and announced at
    // once.
    g_settings.scopeCursorLevel = LevelAt(event);
    SaveScopeSettings();
    DrawSpectrum();
    NotifyCursorChanged();
}

void CWaveCtrl::CommitCursor()
{
    if (!cursorMoved_) {
        return;
    }
    // Cleared before the owner is called, so a call back into CommitCursor from its handler
    // returns at once instead of saving and notifying again.
    cursorMoved_ = false;
    SaveScopeSettings();
    NotifyCursorChanged();
}

void CWaveCtrl::NotifyCursorChanged()
{
    if (CDialog* owner = OwnerDialog(this)) {
        owner->OnCommand(kCursorChangedCommand, 0);
    }
}

void CWaveCtrl::Notify(int code, QMouseEvent* event)
{
    ControlNotification notification;
    notification.code = code;
    notification.value = notifyValue;
    // These are the mouse buttons still held, not keyboard keys; on a release the button let go is
    // no longer among them.
    notification.keys = static_cast<unsigned>(event->buttons());
    notification.x = static_cast<int>(event->position().x());
    notification.y = static_cast<int>(event->position().y());
    NotifyOwner(this, notification);
}
