#include "header/HeaderPatches.h"

#include <limits>

#include "app/WellHeaderBlock.h"
#include "settings/Ini.h"
#include "stream/DataRecord.h"

namespace {

// A run's header must survive a power cut whole: each patch is flushed, so
// the callers patch seldom (the end depth at most once a second).
void PatchInt(const std::string& headerPath, const char* section, const char* key, std::int32_t value)
{
    CIni ini(headerPath, 1);
    ini.WriteInt(key, value, section);
}

} // namespace

void PatchHeaderStartKeys(const std::string& headerPath, double depthMetres, std::int32_t step)
{
    // In one write, so that the header never holds the start depth of one
    // run with the step of another.
    CIni ini(headerPath, 1);
    ini.HoldWrites();
    ini.WriteInt("Startdepth", DepthMillimetres(depthMetres), "WellInfo");
    ini.WriteInt("StartTime", 0, "WellInfo");
    ini.WriteInt("step", step, "WellInfo");
    ini.CommitWrites();
}

void PatchHeaderStartDepth(const std::string& headerPath, double depthMetres)
{
    PatchInt(headerPath, "WellInfo", "Startdepth", DepthMillimetres(depthMetres));
}

void PatchHeaderEndDepth(const std::string& headerPath, double depthMetres)
{
    PatchInt(headerPath, "WellInfo", "EndDepth", DepthMillimetres(depthMetres));
}

void PatchHeaderEndTime(const std::string& headerPath, std::uint32_t elapsedMs)
{
    // The key is a signed 32-bit field; a run of more than 24 days is held at its end.
    const auto capped = elapsedMs > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())
                            ? std::numeric_limits<std::int32_t>::max()
                            : static_cast<std::int32_t>(elapsedMs);
    PatchInt(headerPath, "WellInfo", "EndTime", capped);
}

void PatchHeaderStackingCount(const std::string& headerPath, std::int32_t stackCount)
{
    PatchInt(headerPath, "General", "StackingCount", stackCount);
}

void PatchHeaderScale(const std::string& headerPath, std::int32_t scale)
{
    PatchInt(headerPath, "General", "Scale", scale);
}

std::int32_t HeaderStepFor(std::int32_t logMode, std::uint16_t timeInterval, std::uint16_t depthInterval)
{
    return logMode == HeaderModeTime ? timeInterval : depthInterval;
}
