/*
 * Holds the program's range apart from the bar's own, which is one position wider on each side
 * when the program's range is a single position.
 */
#include "platform/ArrowScrollBar.h"

#include <algorithm>

ArrowScrollBar::ArrowScrollBar(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent), handle_(RegisterHandle(this))
{
    setPageStep(1);
    SetScrollRange(0, 0);
}

void ArrowScrollBar::SetScrollRange(int minimum, int maximum)
{
    minimum_ = std::min(minimum, maximum);
    maximum_ = std::max(minimum, maximum);
    const QSignalBlocker quiet(this);
    if (minimum_ == maximum_) {
        setRange(minimum_ - 1, maximum_ + 1);
    } else {
        setRange(minimum_, maximum_);
    }
    setValue(minimum_);
}

int ArrowScrollBar::ScrollPos() const
{
    return std::clamp(value(), minimum_, maximum_);
}

void ArrowScrollBar::sliderChange(SliderChange change)
{
    QScrollBar::sliderChange(change);
    if (change == SliderValueChange && minimum_ == maximum_ && value() != minimum_) {
        // Posted, not set here, so that the step in hand is finished first; the blocker keeps the
        // way back from being reported as another step.
        PostToWindow(handle_, [this] {
            const QSignalBlocker quiet(this);
            setValue(minimum_);
        });
    }
}
