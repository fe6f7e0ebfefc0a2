#pragma once
#include <QScrollBar>

#include "platform/WindowHandles.h"

// The small vertical up/down arrows beside numeric fields. The program gives
// them a range of a single position (their own id) and only listens to the
// arrows. A scroll bar without range takes no clicks, so one position each side
// is kept inside, and the bar springs back to its position after every step.
class ArrowScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit ArrowScrollBar(QWidget* parent = nullptr);

    void SetScrollRange(int minimum, int maximum);
    // The position within the range the program gave.
    int ScrollPos() const;

protected:
    void sliderChange(SliderChange change) override;

private:
    int minimum_ = 0;
    int maximum_ = 0;
    HWND handle_ = 0; // for the spring back after the step in hand
};
