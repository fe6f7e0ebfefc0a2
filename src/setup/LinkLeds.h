#pragma once
#include <array>
#include <cstdint>
#include <string>

// The link LEDs of the communication page as the frame status bits drive
// them: index 0 is "Uphole Data Valid" (bit 0), 1 to 6 the LEDs of bits 1 to 6.
// A lit LED is held for a few ticks after its bit was last seen, so that a
// single bad frame stays visible.
class LinkLeds
{
public:
    static constexpr int kCount = 7;
    static constexpr int kHoldLimit = 3;

    LinkLeds();

    // One LED tick with the last frame's status bits.
    void Tick(std::uint8_t frameStatus);
    // Holds again every error LED whose bit is set.
    void RestartErrorHolds(std::uint8_t frameStatus);
    // Every error and update LED unlit at once; their holds run on.
    void ResetErrorLeds();

    int Icon(int index) const { return icons_[index]; }
    int Hold(int index) const { return holds_[index]; }
    static int LitIcon(int index);
    static int UnlitIcon(int index);

private:
    void TickUpholeValid(std::uint8_t frameStatus, bool allIdle);

    std::array<int, kCount> icons_{};
    std::array<int, kCount> holds_{};
};

// The uplink baud rate of a divisor as the page shows it; empty for a divisor
// the logger does not offer.
std::string BaudText(int divisor);
// The largest uphole drive a divisor allows.
int MaxUpholeDrive(int divisor);
