/*
 * Gives the communication page's controls their numbers, shared by its template and whatever code
 * addresses them. A changed number reaches both only once both are rebuilt.
 */
#pragma once

// The communication page's template and the ids of its controls.
constexpr int kCommPageTemplateId = 504;

namespace CommPageId {
constexpr int DownholeDriveLabel = 1225;
constexpr int DownholeDrive = 1211;
constexpr int DownholeDriveArrows = 1443;
constexpr int UpholeGainLabel = 1227;
constexpr int UpholeGain = 1145;
constexpr int UpholeGainArrows = 1446;
constexpr int UpholeGainUnit = 1226;
constexpr int UpholeDriveLabel = 1584;
constexpr int UpholeDrive = 1585;
constexpr int UpholeDriveArrows = 1586;
constexpr int UpholeDriveReadback = 1587;
constexpr int UpholeDriveMax = 1588;
constexpr int SpeedLabel = 1589;
constexpr int Speed = 1590;
constexpr int BaudReadback = 1591;
constexpr int BaudUnit = 1592;
constexpr int LedGroup = 1341;
// This LED breaks the numbering of the others: 1301 to 1307 have their labels 32 higher, as 1301
// and 1333, but this one pairs with 1340.
constexpr int DownholeValidLed = 1456;
constexpr int UpholeValidLed = 1301;
constexpr int NoResponseLed = 1302;
constexpr int InternalResponseLed = 1303;
constexpr int ChecksumErrorLed = 1304;
constexpr int ParameterUpdateLed = 1305;
constexpr int SettingUpdateLed = 1306;
constexpr int FrameLengthErrorLed = 1307;
constexpr int UpholeValidLabel = 1333;
constexpr int NoResponseLabel = 1334;
constexpr int InternalResponseLabel = 1335;
constexpr int ChecksumErrorLabel = 1336;
constexpr int ParameterUpdateLabel = 1337;
constexpr int SettingUpdateLabel = 1338;
constexpr int FrameLengthErrorLabel = 1339;
constexpr int DownholeValidLabel = 1340;
// The acquisition page's hidden button is also 1182, so the number identifies a button only
// together with its page.
constexpr int Set = 1182;
} // namespace CommPageId
