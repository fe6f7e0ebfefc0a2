#include "header/HeaderFileText.h"

#include <cmath>
#include <limits>

#include "header/HeaderKeyLines.h"
#include "header/WellInfoKeys.h"

HeaderRunSettings CurrentRunSettings(const SondeTable& sondes, const AcquisitionParams& params,
                                     const PathSettings& paths)
{
    HeaderRunSettings run;
    // The serial number comes from the slot in use; a slot index that a
    // damaged configuration put out of range falls back to the current copy.
    if (sondes.currentIndex >= 0 && sondes.currentIndex < kSondeRecordRoom) {
        run.serialNumber = sondes.records[static_cast<std::size_t>(sondes.currentIndex)].SerialNumber;
    } else {
        run.serialNumber = sondes.serialNumber;
    }
    run.sondeLength = sondes.sondeLength;
    run.highTemp = sondes.highTemp;
    run.gammaOffset = sondes.gammaOffset;
    run.gammaCoef = sondes.gammaCoef;
    run.vScale = params.vScale;
    run.recordingMode = params.recordingMode;
    run.timeInterval = params.timeInterval;
    run.dataFileName = paths.dataFileName;
    return run;
}

void ApplyRunSettings(WellHeaderBlock& block, const HeaderRunSettings& run)
{
    block.Scale = run.vScale;
    block.SondeLength = run.sondeLength;
    block.RecMode = HeaderRecModeFor(run.recordingMode);
    block.LogMode = HeaderLogModeFor(run.recordingMode);
}

std::int32_t TruncateToInt32(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    if (truncated <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (truncated >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(truncated);
}

std::int32_t HeaderMillimetres(double depthMetres)
{
    return TruncateToInt32(depthMetres * 1000.0);
}

std::string HeaderFileText(const WellHeaderBlock& block, const HeaderRunSettings& run)
{
    HeaderKeyLines out;
    out.Section("General");
    out.Int("SerialNumber", run.serialNumber);
    out.Int("RecMode", block.RecMode);
    out.Int("Scale", block.Scale);
    out.Int("SondeLength", run.sondeLength);
    out.Flag("HighTemp", run.highTemp);
    // The blank after the key is what files in the field carry; readers match
    // keys without regard to blanks around them.
    out.Int("OffsetGamma ", TruncateToInt32(run.gammaOffset));
    out.Float("GammaCoef", static_cast<float>(run.gammaCoef));

    out.EmptyLine();
    out.Section("WellInfo");
    for (const WellInfoKey& key : WellInfoKeys()) {
        if (key.integer == &WellHeaderBlock::step) {
            // A time-mode step is the sampling interval in force, not what the
            // block last held.
            if (block.LogMode == HeaderModeTime) {
                out.Unsigned("step", run.timeInterval);
            } else {
                out.Int("step", block.step);
            }
            continue;
        }
        switch (key.kind) {
        case HeaderValueKind::Text:
            out.Text(key.name, block.*key.text);
            break;
        case HeaderValueKind::Integer:
            out.Int(key.name, block.*key.integer);
            break;
        case HeaderValueKind::Real:
            out.Double(key.name, block.*key.real);
            break;
        }
    }

    out.EmptyLine();
    out.Section("File1");
    out.Text("FileName", run.dataFileName);
    return out.Take();
}
