/*
 * Copies an image that other code draws to the window; the image starts out null, and painting
 * does nothing until ResizeSurface or a caller supplies one.
 */
#include "platform/OffscreenWindow.h"

#include <QPainter>

#include "platform/DrawingHelpers.h"

OffscreenWindow::OffscreenWindow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void OffscreenWindow::ResizeSurface()
{
    surface_ = MakeImage32(width(), height());
}

void OffscreenWindow::paintEvent(QPaintEvent*)
{
    if (surface_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, surface_);
}
