#pragma once
#include <array>
#include <string>

struct ScaleChoice
{
    const char* text;
    int value;
};

// "1/250" draws at 200: the image has no 250 row height.
constexpr std::array<ScaleChoice, 5> kScaleChoices{
    {{"1/25", 25}, {"1/50", 50}, {"1/100", 100}, {"1/250", 200}, {"1/500", 500}}};

constexpr std::array<int, 12> kFullScaleChoices{10,   20,   50,   100,   200,   500,
                                                1000, 2000, 5000, 10000, 20000, 50000};

// Where a chosen depth scale is kept: the program's "OvVr.cfg" live, the
// run's header file during a replay.
void WriteDepthScale(int value, bool replay, const std::string& programFolder, const std::string& headerPath);
