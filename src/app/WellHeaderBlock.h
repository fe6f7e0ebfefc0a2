#pragma once
#include <cstdint>
#include <ctime>
#include <string>

// The recording mode as the header file numbers it. It differs from
// RecordingMode: LogMode writes a stacking run as the time mode, only RecMode
// keeps 22.
enum HeaderModeCode : int
{
    HeaderModeTime = 10,
    HeaderModeUp = 11,
    HeaderModeDown = 12,
    HeaderModeStacking = 22,
};

// Header codes of a RecordingMode; an unknown mode is written as the time mode.
int HeaderRecModeFor(int recordingMode);
int HeaderLogModeFor(int recordingMode);
// The RecordingMode that a header's RecMode or LogMode stands for, or
// `unknown` when the code is none of the four.
int RecordingModeForHeader(int headerCode, int unknown);

// The well header of the current run, one field per key of the header file.
// The groups are bases so that every field is reached by its key name.

// Recording parameters of the run.
struct WellHeaderBase
{
    std::int32_t SerialNumber = 0;
    std::int32_t RecMode = HeaderModeTime; // stacking as 22
    std::int32_t SondeLength = 0;          // cm
    std::int32_t Scale = 0;                // depth scale of the depth-log image
    std::int32_t HighTemp = 0;             // 1: the temperature byte counts 0.5 degC
    std::int32_t OffsetGamma = 0;          // cm
    std::int32_t DepthUnit = 0;
    std::int32_t LogMode = HeaderModeTime; // stacking as 10
    std::int32_t Startdepth = 0;           // mm
    std::int32_t EndDepth = 0;             // mm
    std::int32_t step = 10;                // ms when LogMode is 10, else cm
    std::int32_t StartTime = 0;
    std::int32_t EndTime = 0; // elapsed ms at the end of the run
    std::int32_t Zero = 0;
};

struct WellSondeName
{
    std::string SondeAbbreviation; // "ZEV" after a reset
};

struct WellIdentity
{
    std::string Company;
    std::string Wellname;
    std::string Fieldname;
    std::string Location;
    std::string Latitude;
    std::string LogName; // main log title, also the title of the printout
    std::string OtherServices1;
    std::string OtherServices2;
    std::string OtherServices3;
    std::string OtherServices4;
    std::string OtherServices5;
    std::string Longitude;
    std::string Country;
    std::string ServiceCompany;
    std::string UWI;
    std::string Project;
};

struct WellDatum
{
    std::string LogDatum;
    std::string DrillDatum;
    std::string DateRun1;
    std::string DateRun2;
    std::string DateRun3;
    std::string Date; // date of the log as text
    std::string Elevation;
    double KellyBushing = 0.0;
    double DrillFloor = 0.0;
    double GroundLevel = 0.0;
};

// The logging-run record of up to three runs, with the bit and casing record.
struct WellRuns
{
    std::string Engineer1;
    std::string Engineer2;
    std::string Engineer3;
    std::string Witness1;
    std::string Witness2;
    std::string Witness3;
    std::string PermanentDatum;
    std::string LogType1;
    std::string LogType2;
    std::string LogType3;
    std::string Fluid1;
    std::string Fluid2;
    std::string Fluid3;
    std::string Salinity1;
    std::string Salinity2;
    std::string Salinity3;
    std::string FluidDensity1;
    std::string FluidDensity2;
    std::string FluidDensity3;
    std::string FluidLevel1;
    std::string FluidLevel2;
    std::string FluidLevel3;
    std::string RigTime1;
    std::string RigTime2;
    std::string RigTime3;
    double DepthDriller1 = 0.0;
    double DepthDriller2 = 0.0;
    double DepthDriller3 = 0.0;
    double DepthLogger1 = 0.0;
    double DepthLogger2 = 0.0;
    double DepthLogger3 = 0.0;
    double Deepest1 = 0.0;
    double Deepest2 = 0.0;
    double Deepest3 = 0.0;
    double Shallow1 = 0.0;
    double Shallow2 = 0.0;
    double Shallow3 = 0.0;
    double MaxTemperature1 = 0.0;
    double MaxTemperature2 = 0.0;
    double MaxTemperature3 = 0.0;
    std::int32_t RunNo1 = 0;
    std::int32_t RunNo2 = 0;
    std::int32_t RunNo3 = 0;
    double BitRec1 = 0.0;
    double BitRec2 = 0.0;
    double BitRec3 = 0.0;
    double BitRecFrom1 = 0.0;
    double BitRecFrom2 = 0.0;
    double BitRecFrom3 = 0.0;
    double BitRecTo1 = 0.0;
    double BitRecTo2 = 0.0;
    double BitRecTo3 = 0.0;
    double CasRecSize1 = 0.0;
    double CasRecSize2 = 0.0;
    double CasRecSize3 = 0.0;
    double CasRecWeight1 = 0.0;
    double CasRecWeight2 = 0.0;
    double CasRecWeight3 = 0.0;
    double CasRecFrom1 = 0.0;
    double CasRecFrom2 = 0.0;
    double CasRecFrom3 = 0.0;
    double CasRecTo1 = 0.0;
    double CasRecTo2 = 0.0;
    double CasRecTo3 = 0.0;
};

// The operator's remarks, one line each.
struct WellComments
{
    std::string Comment1;
    std::string Comment2;
    std::string Comment3;
    std::string Comment4;
    std::string Comment5;
    std::string Comment6;
    std::string Comment7;
    std::string Comment8;
    std::string Comment9;
    std::string Comment10;
};

struct WellHeaderBlock : WellHeaderBase, WellSondeName, WellIdentity, WellDatum, WellRuns, WellComments
{
};

// The date of a log as the header keeps it: two-digit day, English month
// name, four-digit year ("05 March 2026"). English whatever the user's locale,
// so that every reader of the file sees the same text.
std::string FormatHeaderDate(const std::tm& date);

// Empties the description and zeroes the run fields; `SondeAbbreviation`
// becomes "ZEV", `step` 10, `LogMode` 10 and `Date` the given day. The sonde
// values of the run (`SerialNumber` to `OffsetGamma`) are kept.
void ResetWellHeader(WellHeaderBlock& block, const std::tm& today);
