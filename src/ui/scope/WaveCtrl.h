#pragma once
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <span>
#include <vector>

#include "ui/scope/ScopePicture.h"

class CDialog;
class CoalescedRepaint;

// The spectrum scope: the latest spectrum and the average of those added since
// the last clear, in counts per second over the energy axis, with the grid,
// the energy lines and the energy cursor. Spectra are added on the GUI thread
// (each an owned copy); redraws are coalesced to one per 50 ms and drawn off
// screen, and painting and printing copy that picture.
//
// The cursor follows the mouse dragged with the right button (or the left one
// with Ctrl); every other mouse action goes to the owner as a notification.
class CWaveCtrl : public QWidget
{
public:
    static constexpr int kNotifyLButtonDown = -725;
    static constexpr int kNotifyLButtonUp = -726;
    static constexpr int kNotifyMouseMove = -727;
    // The command the owner gets when the cursor was moved here.
    static constexpr int kCursorChangedCommand = 1653;
    static constexpr unsigned kRedrawPeriodMs = 50;

    CWaveCtrl();
    ~CWaveCtrl() override;

    // Takes the place of the template control `placeholderId` of `owner`.
    bool CreateOver(CDialog& owner, int placeholderId);

    // The channel-count hint is not needed: the trace length says it.
    void AddSpectrum(std::span<const std::uint8_t> block, int channelHint, int traceLength, bool redraw);
    void Clear();
    void InvalidateScope();
    void DrawSpectrum();
    // A reset of the displays announces the trace length before any spectrum.
    void SetTraceLength(int traceLength);
    // Prints the picture on the configured printer.
    void PrintDrawer();

    std::int32_t notifyValue = 16000;

    int ChannelCount() const { return channelCount_; }
    int TraceLength() const { return traceLength_; }
    std::uint32_t SpectraCount() const { return spectraCount_; }
    int DrawCount() const { return drawCount_; }
    const ScopeBackdrop& Backdrop() const { return backdrop_; }
    // The running average of a channel in counts per second.
    double AverageCps(int channel) const
    {
        return spectraCount_ > 0 && channel >= 0 && channel < static_cast<int>(channelSums_.size())
                   ? channelSums_[channel] / spectraCount_
                   : 0.0;
    }
    bool IsRedrawPending() const;
    // The picture of the last redraw (a drawn empty scope before the first).
    const QImage& Picture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void OnRedrawTimer();
    void CommitCursor();
    void NotifyCursorChanged();
    void Notify(int code, QMouseEvent* event);
    bool MovesCursor(QMouseEvent* event) const;
    int LevelAt(QMouseEvent* event) const;

    CoalescedRepaint* repaint_ = nullptr;
    std::uint16_t fullScale_ = 65000;
    int channelCount_ = 256;
    int traceLength_ = 0;
    int scaleCode_ = 0;
    std::uint32_t countTimeMs_ = 0;
    std::vector<std::uint16_t> latest_;
    std::vector<double> channelSums_;
    std::uint32_t spectraCount_ = 0;
    bool cursorMoved_ = false;
    bool drawn_ = false;
    int drawCount_ = 0;
    ScopeBackdrop backdrop_;
    QImage picture_;
};
