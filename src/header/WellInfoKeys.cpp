/*
 * Holds the table that ties each [WellInfo] key to the WellHeaderBlock field that stores its
 * value, so that the keys can be handled in one loop instead of field by field. Three small
 * builders make the entries, one for each kind of value, and a single function hands out a
 * read-only view of the finished array. To use an entry, check its kind first, then apply the
 * matching member pointer to a block, as in block.*key.integer. The table is a compile-time
 * constant, so it needs no set-up call and threads may read it without a lock.
 */
#include "header/WellInfoKeys.h"

#include <array>

namespace {

// Builds the entry of a string field. The braces fill WellInfoKey by position (name, kind, then
// the text, integer and real pointers), so they must follow the order of the struct. A field
// pointer in the wrong slot does not compile, as the three have different types, but a wrong kind
// does compile and would lead a reader to a null member pointer. Keys that sound numeric may still
// be text: FluidDensity1, Salinity1 and Elevation are kept as strings, so they need not hold a
// valid number.
constexpr WellInfoKey Text(const char* name, std::string WellHeaderBlock::*field)
{
    return {name, HeaderValueKind::Text, field, nullptr, nullptr};
}

// Builds the entry of a 32-bit whole-number field. Startdepth, EndDepth and step are of this kind,
// so the block has no room for a fraction in them. The parameter's type makes the compiler reject
// a string or double field passed here, which keeps kind and field in agreement.
constexpr WellInfoKey Integer(const char* name, std::int32_t WellHeaderBlock::*field)
{
    return {name, HeaderValueKind::Integer, nullptr, field, nullptr};
}

// Builds the entry of a double field. For "DrillFloor" the result is the name, the kind Real, two
// null pointers and the pointer to DrillFloor in the last slot.
constexpr WellInfoKey Real(const char* name, double WellHeaderBlock::*field)
{
    return {name, HeaderValueKind::Real, nullptr, nullptr, field};
}

// In the order of the lines of the file.
constexpr std::array<WellInfoKey, 109> kWellInfoKeys = {{
    Text("Company", &WellHeaderBlock::Company),
    Text("Country", &WellHeaderBlock::Country),
    Text("Fieldname", &WellHeaderBlock::Fieldname),
    Text("Latitude", &WellHeaderBlock::Latitude),
    Text("Longitude", &WellHeaderBlock::Longitude),
    Text("Location", &WellHeaderBlock::Location),
    Text("Project", &WellHeaderBlock::Project),
    Text("ServiceCompany", &WellHeaderBlock::ServiceCompany),
    Text("UWI", &WellHeaderBlock::UWI),
    Text("Wellname", &WellHeaderBlock::Wellname),
    Integer("DepthUnit", &WellHeaderBlock::DepthUnit),
    Integer("Startdepth", &WellHeaderBlock::Startdepth),
    Integer("EndDepth", &WellHeaderBlock::EndDepth),
    Integer("StartTime", &WellHeaderBlock::StartTime),
    Integer("EndTime", &WellHeaderBlock::EndTime),
    Integer("LogMode", &WellHeaderBlock::LogMode),
    Integer("step", &WellHeaderBlock::step),
    Integer("Zero", &WellHeaderBlock::Zero),
    Text("LogName", &WellHeaderBlock::LogName),
    Text("OtherServices1", &WellHeaderBlock::OtherServices1),
    Text("OtherServices2", &WellHeaderBlock::OtherServices2),
    Text("OtherServices3", &WellHeaderBlock::OtherServices3),
    Text("OtherServices4", &WellHeaderBlock::OtherServices4),
    Text("OtherServices5", &WellHeaderBlock::OtherServices5),
    Text("SondeAbbreviation", &WellHeaderBlock::SondeAbbreviation),
    Text("DateRun1", &WellHeaderBlock::DateRun1),
    Text("DateRun2", &WellHeaderBlock::DateRun2),
    Text("DateRun3", &WellHeaderBlock::DateRun3),
    Text("Date", &WellHeaderBlock::Date),
    Text("DrillDatum", &WellHeaderBlock::DrillDatum),
    Text("LogDatum", &WellHeaderBlock::LogDatum),
    Text("PermanentDatum", &WellHeaderBlock::PermanentDatum),
    Real("DrillFloor", &WellHeaderBlock::DrillFloor),
    Text("Elevation", &WellHeaderBlock::Elevation),
    Real("GroundLevel", &WellHeaderBlock::GroundLevel),
    Real("KellyBushing", &WellHeaderBlock::KellyBushing),
    Integer("RunNo1", &WellHeaderBlock::RunNo1),
    Integer("RunNo2", &WellHeaderBlock::RunNo2),
    Integer("RunNo3", &WellHeaderBlock::RunNo3),
    Text("Fluid1", &WellHeaderBlock::Fluid1),
    Text("Fluid2", &WellHeaderBlock::Fluid2),
    Text("Fluid3", &WellHeaderBlock::Fluid3),
    Text("FluidDensity1", &WellHeaderBlock::FluidDensity1),
    Text("FluidDensity2", &WellHeaderBlock::FluidDensity2),
    Text("FluidDensity3", &WellHeaderBlock::FluidDensity3),
    Text("FluidLevel1", &WellHeaderBlock::FluidLevel1),
    Text("FluidLevel2", &WellHeaderBlock::FluidLevel2),
    Text("FluidLevel3", &WellHeaderBlock::FluidLevel3),
    Text("LogType1", &WellHeaderBlock::LogType1),
    Text("LogType2", &WellHeaderBlock::LogType2),
    Text("LogType3", &WellHeaderBlock::LogType3),
    Real("MaxTemperature1", &WellHeaderBlock::MaxTemperature1),
    Real("MaxTemperature2", &WellHeaderBlock::MaxTemperature2),
    Real("MaxTemperature3", &WellHeaderBlock::MaxTemperature3),
    Text("RigTime1", &WellHeaderBlock::RigTime1),
    Text("RigTime2", &WellHeaderBlock::RigTime2),
    Text("RigTime3", &WellHeaderBlock::RigTime3),
    Text("Salinity1", &WellHeaderBlock::Salinity1),
    Text("Salinity2", &WellHeaderBlock::Salinity2),
    Text("Salinity3", &WellHeaderBlock::Salinity3),
    Real("Deepest1", &WellHeaderBlock::Deepest1),
    Real("Deepest2", &WellHeaderBlock::Deepest2),
    Real("Deepest3", &WellHeaderBlock::Deepest3),
    Real("DepthDriller1", &WellHeaderBlock::DepthDriller1),
    Real("DepthDriller2", &WellHeaderBlock::DepthDriller2),
    Real("DepthDriller3", &WellHeaderBlock::DepthDriller3),
    Real("DepthLogger1", &WellHeaderBlock::DepthLogger1),
    Real("DepthLogger2", &WellHeaderBlock::DepthLogger2),
    Real("DepthLogger3", &WellHeaderBlock::DepthLogger3),
    Text("Engineer1", &WellHeaderBlock::Engineer1),
    Text("Engineer2", &WellHeaderBlock::Engineer2),
    Text("Engineer3", &WellHeaderBlock::Engineer3),
    Real("Shallow1", &WellHeaderBlock::Shallow1),
    Real("Shallow2", &WellHeaderBlock::Shallow2),
    Real("Shallow3", &WellHeaderBlock::Shallow3),
    Text("Witness1", &WellHeaderBlock::Witness1),
    Text("Witness2", &WellHeaderBlock::Witness2),
    Text("Witness3", &WellHeaderBlock::Witness3),
    Real("BitRec1", &WellHeaderBlock::BitRec1),
    Real("BitRec2", &WellHeaderBlock::BitRec2),
    Real("BitRec3", &WellHeaderBlock::BitRec3),
    Real("BitRecFrom1", &WellHeaderBlock::BitRecFrom1),
    Real("BitRecFrom2", &WellHeaderBlock::BitRecFrom2),
    Real("BitRecFrom3", &WellHeaderBlock::BitRecFrom3),
    Real("BitRecTo1", &WellHeaderBlock::BitRecTo1),
    Real("BitRecTo2", &WellHeaderBlock::BitRecTo2),
    Real("BitRecTo3", &WellHeaderBlock::BitRecTo3),
    Real("CasRecFrom1", &WellHeaderBlock::CasRecFrom1),
    Real("CasRecFrom2", &WellHeaderBlock::CasRecFrom2),
    Real("CasRecFrom3", &WellHeaderBlock::CasRecFrom3),
    Real("CasRecSize1", &WellHeaderBlock::CasRecSize1),
    Real("CasRecSize2", &WellHeaderBlock::CasRecSize2),
    Real("CasRecSize3", &WellHeaderBlock::CasRecSize3),
    Real("CasRecTo1", &WellHeaderBlock::CasRecTo1),
    Real("CasRecTo2", &WellHeaderBlock::CasRecTo2),
    Real("CasRecTo3", &WellHeaderBlock::CasRecTo3),
    Real("CasRecWeight1", &WellHeaderBlock::CasRecWeight1),
    Real("CasRecWeight2", &WellHeaderBlock::CasRecWeight2),
    Real("CasRecWeight3", &WellHeaderBlock::CasRecWeight3),
    Text("Comment1", &WellHeaderBlock::Comment1),
    Text("Comment2", &WellHeaderBlock::Comment2),
    Text("Comment3", &WellHeaderBlock::Comment3),
    Text("Comment4", &WellHeaderBlock::Comment4),
    Text("Comment5", &WellHeaderBlock::Comment5),
    Text("Comment6", &WellHeaderBlock::Comment6),
    Text("Comment7", &WellHeaderBlock::Comment7),
    Text("Comment8", &WellHeaderBlock::Comment8),
    Text("Comment9", &WellHeaderBlock::Comment9),
    Text("Comment10", &WellHeaderBlock::Comment10),
}};

} // namespace

// The span refers to the static array, so no entry is copied and the view stays valid as long as
// the program runs. Its length is the declared 109, not the number of lines written: taking a line
// out without lowering that number leaves a last entry with a null name, kind Text and no field,
// while one line too many fails to compile. A new key therefore needs its field, its line and a
// new count.
std::span<const WellInfoKey> WellInfoKeys()
{
    return kWellInfoKeys;
}
