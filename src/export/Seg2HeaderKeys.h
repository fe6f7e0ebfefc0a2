#pragma once
#include <string>

#include "header/MeasuredDepth.h"

struct WellHeaderBlock;

// The keys of a run's header file that its SEG-2 file carries, read with
// their own defaults (which differ from the header reader's, but for the
// gamma offset, which places the traces as the LAS file and the image place
// the same run).
struct Seg2HeaderKeys
{
    int SondeLength = 193;                   // cm
    int OffsetGamma = kDefaultGammaOffsetCm; // cm
    int RecMode = 10;                        // HeaderModeCode, stacking as 22
    int HighTemp = 0;                        // 1: the temperature byte counts 0.5 degC
    int LogMode = 10;
    int step = 10; // cm in the depth modes
    std::string Company;
    std::string Date;
    std::string Project;
};

Seg2HeaderKeys ReadSeg2HeaderKeys(const std::string& headerPath);
// The export leaves the run's keys in the shared well header, as a replay
// of that run would.
void StoreSeg2HeaderKeys(const Seg2HeaderKeys& keys, WellHeaderBlock& block);
