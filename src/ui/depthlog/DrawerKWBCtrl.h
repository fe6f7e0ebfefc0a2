#pragma once
#include <QWidget>
#include <cstdint>
#include <span>

#include "platform/Controls.h"
#include "ui/depthlog/LogImage.h"

class CoalescedRepaint;

// The main window's depth-log image. Samples are drawn into the off-screen
// ring on the GUI thread; the window copies the newest screenful when its
// refresh timer fires, at most once per refresh period.
class CDrawerKWBCtrl : public QWidget
{
    Q_OBJECT
public:
    static constexpr unsigned kRefreshTimer = 404;

    CDrawerKWBCtrl();
    ~CDrawerKWBCtrl() override;

    virtual bool Create(unsigned style, const QRect& rect, QWidget* parent, int id);
    bool CreateImage();
    void Clear() { ClearImage(); }
    void ClearImage();
    void AddData(std::span<const std::uint8_t> block, double depth, int depthScale, int recordingMode,
                 int spectrumMode, int depthIntervalCm, std::uint16_t countRate);
    void StartRefresh();

    unsigned refreshTimer = 0;
    const LogImage& Image() const { return *image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnTimer();

    std::unique_ptr<LogImage> image_;
    CoalescedRepaint* repaint_ = nullptr;
};
