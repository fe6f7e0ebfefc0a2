#pragma once
#include <string>

// The demo sonde as an import file, so that a newcomer can add it on the
// probe page and power it against the emulator. False when it cannot be
// written.
bool WriteDemoSondeFile(const std::string& path);

constexpr const char* kDemoSondeFileName = "demo_sonde.qvk";
