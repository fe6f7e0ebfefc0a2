#pragma once
#include <QImage>
#include <QWidget>

// A child window that shows a picture drawn elsewhere: painting copies the
// off-screen image and nothing else, and there is no background to erase, so
// frequent updates do not flicker.
class OffscreenWindow : public QWidget
{
    Q_OBJECT
public:
    explicit OffscreenWindow(QWidget* parent = nullptr);

    QImage& Surface() { return surface_; }
    const QImage& Surface() const { return surface_; }
    // Makes the surface the size of the client area; the old picture is lost.
    void ResizeSurface();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage surface_;
};
