/*
 * Averages the last counts over a ring whose length may change between calls. After a reset the
 * ring refills: Rate averages just the slots written so far until the index passes the length,
 * then the whole ring. Add and Rate should get the same filter and averaging values for a sample.
 */
#include "ui/depthpanel/CountRing.h"

#include <algorithm>

#include "app/FreeHelpers.h"

int CountRing::Length(int filter)
{
    return std::clamp(filter, 1, kSlots);
}

void CountRing::Add(double count, int filter, bool averaging)
{
    const int v = static_cast<int>(RoundHalfAway(count));
    const int n = Length(filter);
    if (!averaging) {
        ringIndex_ = 0;
        ringFilling_ = false;
    } else if (refillPending_ && ringIndex_ == 0) {
        ring_.fill(v);
        ringIndex_ = 1;
        ringFilling_ = true;
    } else {
        // The refill ends here, one count after the ring is full: with N = 3 the fourth count goes
        // into slot 0, and from then on the index wraps as soon as it reaches N.
        if (ringIndex_ >= n) {
            ringIndex_ = 0;
            refillPending_ = false;
        }
        ring_[ringIndex_++] = v;
        ringFilling_ = true;
        if (!refillPending_ && ringIndex_ >= n) {
            ringIndex_ = 0;
        }
    }
    lastCount_ = v;
}

double CountRing::Rate(int filter, bool averaging)
{
    if (!averaging) {
        refillPending_ = true;
        ringIndex_ = 0;
        return lastCount_;
    }
    const int n = Length(filter);
    auto mean = [this](int slots) {
        double sum = 0.0;
        for (int i = 0; i < slots; ++i) {
            sum += ring_[i];
        }
        return sum / slots;
    };
    if (!refillPending_) {
        return mean(n);
    }
    if (ringFilling_) {
        return mean(std::clamp(ringIndex_, 1, n));
    }
    return lastCount_;
}

void CountRing::Reset()
{
    ring_.fill(0);
    ringIndex_ = 0;
    refillPending_ = true;
    ringFilling_ = false;
}

// The index goes back to the start too, so that the next count fills the ring
// and no slot cleared here is averaged in.
void CountRing::RestartFill()
{
    ring_.fill(0);
    ringIndex_ = 0;
    refillPending_ = true;
    ringFilling_ = false;
    lastCount_ = 0;
}
