#pragma once
#include <cstdint>

// The gamma detector sits the sonde's gamma offset above the sonde's depth
// point, so a sample's gamma was measured that far above the depth the cable
// gives. The counters show the sonde's depth; the depth-log image, live or
// replayed, draws the sample where its gamma was measured.

// A sonde's gamma offset (cm) as a run's header records it: whole centimetres.
std::int32_t RecordedGammaOffsetCm(double gammaOffsetCm);

// Where the gamma of a record was measured: the depth the record holds (m)
// less the gamma offset that the run's header holds (cm).
double GammaDepth(double recordDepth, std::int32_t offsetGammaCm);

// Where the gamma of a live sample at the sonde's depth `sondeDepth` (m) was
// measured, with the current sonde's gamma offset (cm): exactly where the
// replay of its record will place it.
double LiveGammaDepth(double sondeDepth, double gammaOffsetCm);
