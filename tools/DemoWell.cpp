/*
 * Fills the application's shared blocks for a demo run from a plan and the demo sonde constants.
 * One function resets the settings, then sets the acquisition parameters, sonde slot 0 and the
 * data file name; the other writes the well header. Both hold a BlocksLock while they change the
 * blocks. Neither checks the plan, so it should pass Problem() beforehand.
 */
#include "DemoWell.h"

#include <mutex>

#include "app/ZEV.h"
#include "settings/SettingsGlobals.h"

void ApplyDemoSettings(const DemoRunPlan& plan)
{
    // Comes first, so that the values set below are not reset again.
    ResetSettingsGlobals();
    // A fixed high voltage: the automatic compensation would need the
    // sonde's offset tables, which a demo folder does not have.
    g_settings.autoTempOn = 0;
    g_settings.manualEhtComp = 120;

    // The block accessors take this lock as an argument; it is held until the function returns,
    // also through UpdatePaths.
    const BlocksLock lock;
    AcquisitionParams& params = theApp.Params(lock);
    params.pulleyDir = 1;
    params.cableType = 0;
    params.pulsResolution = 1000;
    params.pulleysCircumference = 5000; // 500 mm wheel: 80 counts per cm
    params.gammaDisplayMode = 1;
    params.gammaMax = 2000;
    params.gammaFilter = 20;
    params.timeInterval = 1000;
    params.depthInterval = plan.depthInterval;
    params.vScale = 100;
    params.traceLength = 1; // 250 channels
    params.recordingMode = RecModeDown;
    theApp.link.directionDown = true;

    SondeTable& sondes = theApp.Sondes(lock);
    SondeRecord& slot = sondes.records[0];
    slot.SerialNumber = kDemoSondeSerial;
    slot.SondeLength = kDemoSondeLength;
    slot.GammaOffset = kDemoGammaOffset;
    slot.GammaCoef = 1.0;
    slot.HighTemp = 0;
    slot.Voltage = 90;
    slot.UpGain = 20;
    slot.DownholeComDataDrv = 30;
    slot.UpholePulseWidth = 40;
    // Slot 0 is selected only once its record is complete.
    SelectSondeSlot(sondes, params, 0);

    UpdatePaths([&](PathSettings& paths) { paths.dataFileName = plan.DataFileName(); });
}

void FillDemoWellHeader(const DemoRunPlan& plan)
{
    const BlocksLock lock;
    WellHeaderBlock& h = theApp.WellHeader(lock);
    h.Company = "Demo Company";
    h.Wellname = kDemoWellName;
    h.Fieldname = "Demo Field";
    h.Location = "Demo site";
    h.Country = "Demo Country";
    h.ServiceCompany = "Demo Logging Services";
    h.UWI = "DEMO-0001";
    h.Project = "Demo";
    h.LogName = "Natural gamma spectrum, demo run";
    h.LogDatum = "Ground level";
    h.DrillDatum = "Ground level";
    h.PermanentDatum = "Ground level";
    h.Elevation = "0.0";
    // A fixed date keeps the demo run the same from one build to the next.
    h.Date = "15 June 2026";
    h.DateRun1 = h.Date;
    h.RunNo1 = 1;
    h.Engineer1 = "Demo operator";
    h.LogType1 = "Natural gamma spectrum";
    h.Fluid1 = "Water";
    h.FluidLevel1 = "2.0 m";
    // With the default plan the driller's depth is 62 m, 2 m below the last record at 60 m, and
    // the shallowest reading is 10 m.
    h.DepthDriller1 = plan.endDepth + 2.0;
    h.DepthLogger1 = plan.endDepth;
    h.Deepest1 = plan.endDepth;
    h.Shallow1 = plan.startDepth;
    h.Comment1 = "Demo run, recorded from the logger-box emulator.";
    h.Comment2 = "Logged downwards at a steady speed; the formation repeats every 40 m.";
}
