#include "header/MeasuredDepth.h"

#include "header/HeaderFileText.h"
#include "stream/DataRecord.h"

std::int32_t RecordedGammaOffsetCm(double gammaOffsetCm)
{
    return TruncateToInt32(gammaOffsetCm);
}

double GammaDepth(double recordDepth, std::int32_t offsetGammaCm)
{
    return recordDepth - offsetGammaCm / 100.0;
}

double LiveGammaDepth(double sondeDepth, double gammaOffsetCm)
{
    DataRecord record;
    record.depthMm = DepthMillimetres(sondeDepth);
    return GammaDepth(record.DepthMetres(), RecordedGammaOffsetCm(gammaOffsetCm));
}

double ImageRowsStart(double shownDepth, int recordingMode, int stepCm)
{
    return ImageRowsStartMm(DepthMillimetres(shownDepth), HeaderRecModeFor(recordingMode), stepCm, 0) /
           1000.0;
}
