#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

// Largest depth step a run may claim, in centimetres: beyond it the header is
// damaged rather than a real sampling interval.
constexpr std::int32_t kMaxReplayStepCm = 10000;

// The step factor of a run: step / 10 for the depth modes, 1 for the time
// mode (LogMode 10). Nullopt when the header's step cannot be a run's.
std::optional<double> ReplayStepFactor(std::int32_t step, std::int32_t logMode);

// The wait between two replayed records: n x 5 ms x factor, where n comes
// from the slider (1 at its maximum) and grows or shrinks with the depth
// scale. Computed in 64 bits, never overflowing.
std::chrono::microseconds ReplayInterval(double stepFactor, int sliderMax, int sliderPos,
                                         std::int32_t vScale);
