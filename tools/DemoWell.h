#pragma once
#include "DemoRunPlan.h"

// Puts the settings of a fresh configuration with one demo sonde into the
// application's blocks, for a Down run at the plan's step.
void ApplyDemoSettings(const DemoRunPlan& plan);

// Describes the demo well in the application's well header, as the operator
// would in the header dialog before a new log.
void FillDemoWellHeader(const DemoRunPlan& plan);

// The demo sonde, as the header file names it.
constexpr int kDemoSondeSerial = 1001;
constexpr int kDemoSondeLength = 204;      // cm
constexpr double kDemoGammaOffset = 180.0; // cm
constexpr const char* kDemoWellName = "Demo Well 1";
