#pragma once

// The templates of the header dialog's five pages and the ids of their
// controls. The run and record pages share the run number's id, and every
// page has the logo at the same id.
constexpr int kClientPageTemplateId = 160;
constexpr int kDatumPageTemplateId = 161;
constexpr int kRemarksPageTemplateId = 162;
constexpr int kRunPageTemplateId = 163;
constexpr int kRecordPageTemplateId = 164;

// Labels and group boxes that no code addresses.
constexpr int kUnaddressed = -1;

namespace HeaderPageId {
constexpr int Logo = 1486;

// Client page.
constexpr int Project = 1064;
constexpr int LogName = 1166;
constexpr int Company = 1062;
constexpr int Wellname = 1056;
constexpr int Fieldname = 1057;
constexpr int Country = 1061;
constexpr int State = 1058;
constexpr int Latitude = 1059;
constexpr int Longitude = 1060;
constexpr int OtherServices1 = 1168;
constexpr int OtherServices2 = 1169;
constexpr int OtherServices3 = 1170;
constexpr int OtherServices4 = 1171;
constexpr int OtherServices5 = 1172;

// Datum page.
constexpr int PermanentDatum = 1091;
constexpr int Elevation = 1173;
constexpr int LogDatum = 1086;
constexpr int DrillingDatum = 1087;
constexpr int KellyBushing = 1160;
constexpr int DrillFloor = 1161;
constexpr int GroundLevel = 1162;

// Run page, and the record page's run number.
constexpr int RunNo = 1163;
constexpr int Date = 1092;
constexpr int LogType = 1065;
constexpr int DepthDriller = 1109;
constexpr int DepthLogger = 1112;
constexpr int Deepest = 1115;
constexpr int Shallow = 1118;
constexpr int Fluid = 1068;
constexpr int Engineer = 1103;
constexpr int Salinity = 1071;
constexpr int FluidDensity = 1083;
constexpr int FluidLevel = 1080;
constexpr int MaxTemperature = 1077;
constexpr int RigTime = 1074;
constexpr int Witness = 1106;

// Record page.
constexpr int CasingSize = 1139;
constexpr int CasingWeight = 1130;
constexpr int CasingFrom = 1133;
constexpr int CasingTo = 1136;
constexpr int Bit = 1121;
constexpr int BitFrom = 1124;
constexpr int BitTo = 1127;

// Remarks page.
constexpr int Remarks = 1093;
} // namespace HeaderPageId
