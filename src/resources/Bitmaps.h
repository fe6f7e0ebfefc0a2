#pragma once
#include <QImage>

namespace BitmapId {
constexpr int Logo = 252;      // the built-in logo of the header pages
constexpr int GreyField = 253; // the plain grey area a loaded logo picture is drawn over
} // namespace BitmapId

// Both bitmaps are 150 x 120 pixels.
constexpr int kLogoBitmapWidth = 150;
constexpr int kLogoBitmapHeight = 120;

// Bitmap resource `id`, drawn by the program; a null image for an unknown id.
// Needs the application object (the logo has lettering).
QImage LoadBitmapResource(int id);
