#include "header/HeaderFileText.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "header/MeasuredDepth.h"
#include "header/WellInfoKeys.h"
#include "settings/Preferences.h"

namespace {

constexpr const char* kLineEnd = "\r\n";

// A line break inside a value would end the key line early and turn the rest
// of the value into lines of its own (a stray key, even a section), so it
// becomes a blank, as in every other write to an INI file.
std::string OneLine(std::string value)
{
    for (char& c : value) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return value;
}

} // namespace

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

void WriteWellInfo(std::ostream& out, const WellHeaderBlock& block, std::uint16_t timeInterval)
{
    for (const WellInfoKey& key : WellInfoKeys()) {
        if (key.integer == &WellHeaderBlock::step) {
            // A time-mode step is the sampling interval in force, not what the
            // block last held.
            if (block.LogMode == HeaderModeTime) {
                CPreferences::WriteKey("step", timeInterval, out);
            } else {
                CPreferences::WriteKey("step", static_cast<int>(block.step), out);
            }
            continue;
        }
        switch (key.kind) {
        case HeaderValueKind::Text:
            CPreferences::WriteKey(key.name, OneLine(block.*key.text), out);
            break;
        case HeaderValueKind::Integer:
            CPreferences::WriteKey(key.name, static_cast<int>(block.*key.integer), out);
            break;
        case HeaderValueKind::Real:
            CPreferences::WriteKey(key.name, block.*key.real, out);
            break;
        }
    }
}

std::string HeaderFileText(const WellHeaderBlock& block, const HeaderRunSettings& run)
{
    std::ostringstream out;
    out << "[General]" << kLineEnd;
    CPreferences::WriteKey("SerialNumber", static_cast<int>(run.serialNumber), out);
    CPreferences::WriteKey("RecMode", static_cast<int>(block.RecMode), out);
    CPreferences::WriteKey("Scale", static_cast<int>(block.Scale), out);
    CPreferences::WriteKey("SondeLength", static_cast<int>(run.sondeLength), out);
    CPreferences::WriteKey("HighTemp", YesNoFlag{run.highTemp}, out);
    // The blank after the key is what files in the field carry; readers match
    // keys without regard to blanks around them.
    CPreferences::WriteKey("OffsetGamma ", static_cast<int>(RecordedGammaOffsetCm(run.gammaOffset)), out);
    CPreferences::WriteKey("GammaCoef", static_cast<float>(run.gammaCoef), out);

    out << kLineEnd << "[WellInfo]" << kLineEnd;
    WriteWellInfo(out, block, run.timeInterval);

    out << kLineEnd << "[File1]" << kLineEnd;
    CPreferences::WriteKey("FileName", OneLine(run.dataFileName), out);
    return std::move(out).str();
}
