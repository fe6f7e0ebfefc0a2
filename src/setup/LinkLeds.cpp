/*
 * Turns frame status bits into LED icons, with one hold counter per LED in which -1 means idle.
 * Tick first restarts the counter of each error bit that is set, then settles LED 0 from the
 * outcome, and ages the error counters last. The tick that puts out the last error LED therefore
 * still counts as busy, and the green lamp can return on the next one at the earliest.
 */
#include "setup/LinkLeds.h"

#include <algorithm>

#include "app/AcquisitionTiming.h"
#include "resources/IconIds.h"

namespace {

constexpr std::uint8_t kErrorBits = 0xFE; // bits 1 to 7

bool BitSet(std::uint8_t status, int bit)
{
    return (status >> bit) & 1;
}

} // namespace

LinkLeds::LinkLeds()
{
    for (int i = 0; i < kCount; ++i) {
        icons_[i] = UnlitIcon(i);
        holds_[i] = -1;
    }
}

int LinkLeds::LitIcon(int index)
{
    if (index == 0) {
        return IconId::GreenLamp;
    }
    return index == 4 || index == 5 ? IconId::YellowLed : IconId::RedLed;
}

int LinkLeds::UnlitIcon(int index)
{
    if (index == 0) {
        return IconId::GreyLamp;
    }
    return index == 4 || index == 5 ? IconId::UnlitYellowLed : IconId::UnlitRedLed;
}

// A bit seen once gives hold 0, raised to 1 in the same tick; three more ticks bring it to 4, and
// the fourth finds 4 > 3 and puts the LED out.
void LinkLeds::Tick(std::uint8_t frameStatus)
{
    bool allIdle = std::all_of(holds_.begin() + 1, holds_.end(), [](int hold) { return hold == -1; });
    for (int bit = 1; bit < kCount; ++bit) {
        if (BitSet(frameStatus, bit)) {
            icons_[bit] = LitIcon(bit);
            holds_[bit] = 0;
            allIdle = false;
        }
    }
    TickUpholeValid(frameStatus, allIdle);
    for (int i = 1; i < kCount; ++i) {
        if (holds_[i] < 0) {
            continue;
        }
        if (holds_[i] > kHoldLimit) {
            icons_[i] = UnlitIcon(i);
            holds_[i] = -1;
        } else {
            ++holds_[i];
        }
    }
}

// Green only while no error LED is held; it goes out as the errors do.
void LinkLeds::TickUpholeValid(std::uint8_t frameStatus, bool allIdle)
{
    if (allIdle && BitSet(frameStatus, 0)) {
        icons_[0] = LitIcon(0);
        holds_[0] = 0;
    } else if (!allIdle) {
        icons_[0] = UnlitIcon(0);
        holds_[0] = -1;
    }
    if (holds_[0] < 0) {
        return;
    }
    // Bits 1 to 6 have already ended the hold above through allIdle, so the mask matters here just
    // for bit 7, which has no LED: while it is set, a lit lamp stays lit.
    if (holds_[0] > kHoldLimit && (frameStatus & kErrorBits) == 0) {
        icons_[0] = UnlitIcon(0);
        holds_[0] = -1;
    } else {
        ++holds_[0];
    }
}

void LinkLeds::RestartErrorHolds(std::uint8_t frameStatus)
{
    for (int bit = 1; bit < kCount; ++bit) {
        if (BitSet(frameStatus, bit)) {
            holds_[bit] = 0;
        }
    }
}

void LinkLeds::ResetErrorLeds()
{
    for (int i = 1; i < kCount; ++i) {
        icons_[i] = UnlitIcon(i);
    }
}

std::string BaudText(int divisor)
{
    const char* text = BaudTextFor(divisor);
    return text ? text : "";
}

int MaxUpholeDrive(int divisor)
{
    // Divisor 10 gives 40; divisor 20 gives 80, cut to 60.
    return std::min(4 * divisor, 60);
}
