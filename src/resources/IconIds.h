#pragma once

// Icon resources by the ids the windows load them with.
namespace IconId {
constexpr int Program = 199;

// Probe-control bar buttons and their animation frames.
constexpr int PowerOn = 200;
constexpr int PowerOff = 202;
constexpr int PowerOffPending = 524;
constexpr int PowerOnPending = 526;
constexpr int Stop = 203;
constexpr int Play = 204;
constexpr int Playing = 528;
constexpr int Record = 205;
constexpr int Recording = 206;
constexpr int Pause = 211;
constexpr int Paused = 527;
constexpr int ResetPlayer = 221;
constexpr int LoggerSetup = 213;
constexpr int Scope = 540;

// Lamps: the main status bar and the LEDs of the communication page.
constexpr int RedLed = 215;
constexpr int GreenLamp = 216;
constexpr int UnlitRedLed = 217;
constexpr int GreyLamp = 218;
constexpr int UnlitYellowLed = 228;
constexpr int YellowLed = 229;
constexpr int DarkAmber = 222;
constexpr int DarkGreen = 223;
constexpr int BrightGreen = 224;
constexpr int BrightYellow = 225;

// Depth panel.
constexpr int SetDepth = 226;
constexpr int RecordingMode = 1600;
constexpr int DepthMagnifier = 538;
constexpr int DepthAsMeasured = 1602;
constexpr int DepthLessSondeLength = 539;

constexpr int Alarm = 239;
constexpr int CloseWindow = 254;
constexpr int ScopeWindow = 532;
constexpr int LasExport = 935;
} // namespace IconId
