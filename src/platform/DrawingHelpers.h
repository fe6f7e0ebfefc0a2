#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <cstdint>
#include <string>

// Colours as the program stores them: 0x00BBGGRR, red in the lowest byte.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int red, int green, int blue)
{
    return static_cast<COLORREF>(red & 0xFF) | (static_cast<COLORREF>(green & 0xFF) << 8) |
           (static_cast<COLORREF>(blue & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF color)
{
    return static_cast<int>(color & 0xFF);
}
constexpr int GetGValue(COLORREF color)
{
    return static_cast<int>((color >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF color)
{
    return static_cast<int>((color >> 16) & 0xFF);
}

// The value that stands for "the system's own colour" in colour setters.
constexpr COLORREF kDefaultColor = 0xFFFFFFFF;

QColor ColorFromRef(COLORREF color);
COLORREF RefFromColor(const QColor& color);

// 32-bit pixels of off-screen images are 0xAARRGGBB (QImage::Format_ARGB32):
// the byte order is the reverse of COLORREF's, so go through these.
constexpr std::uint32_t PixelFromRef(COLORREF color)
{
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(color)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(color)) << 8) | static_cast<std::uint32_t>(GetBValue(color));
}
constexpr COLORREF RefFromPixel(std::uint32_t pixel)
{
    return RGB(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
               static_cast<int>(pixel & 0xFF));
}

// An off-screen 32-bit image, filled with `fill`.
QImage MakeImage32(int width, int height, COLORREF fill = 0);

// A font asked for as the program asks for fonts: a positive height is the
// character cell height in pixels (ascent plus descent), a negative one the
// character height without internal leading; a width above 0 is the average
// character width; weight 400 normal, 700 bold.
QFont MakeFont(const std::string& face, int height, int width = 0, int weight = 400);

// A one-pixel dotted pen.
QPen DottedPen(COLORREF color);
