#pragma once

// The About box's template and the ids of its controls.
constexpr int kAboutBoxTemplateId = 151;

namespace AboutBoxId {
constexpr int Version = 1640;
constexpr int FixedLine = 1641;
constexpr int OperatingSystem = 1031;
constexpr int LoggerSerial = 1403;
// The program's icon has no id of its own in the box; this one lets the
// window give it icon 199.
constexpr int ProgramIcon = 1199;
constexpr int Ok = 1;
} // namespace AboutBoxId
