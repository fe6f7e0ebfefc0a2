#pragma once
#include <array>

// The averaged count rate of the depth panel: the last N counts in a ring.
class CountRing
{
public:
    static constexpr int kSlots = 100;

    // Stores one count. `filter` is the ring length N in use, `averaging`
    // whether counts are averaged at all.
    void Add(double count, int filter, bool averaging);
    // The rate to show; with averaging off it also makes the next switch to
    // averaging start a fresh ring.
    double Rate(int filter, bool averaging);
    // Forgets every count: the average starts again from the next one.
    void Reset();
    // Only status frames arrive: refill from the next count, ring index kept.
    void RestartFill();

    int Index() const { return ringIndex_; }

private:
    static int Length(int filter);

    std::array<int, kSlots> ring_{};
    int ringIndex_ = 0;
    bool refillPending_ = true;
    bool ringFilling_ = false;
    int lastCount_ = 0;
};
