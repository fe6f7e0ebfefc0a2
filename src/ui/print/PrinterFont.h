#pragma once
#include <QFont>
#include <string>

class QPrinter;

// What a printed page needs to know of its printer, in its pixels and in
// millimetres. `dc` null means no device.
struct PrintDeviceInfo
{
    QPrinter* dc = nullptr;
    int rasterCaps = 0;
    double horzSizeMm = 0, vertSizeMm = 0;
    double physWidthMm = 0, physHeightMm = 0;
    double physOffsetXMm = 0, physOffsetYMm = 0;
    int rightMarginMm = 0, bottomMarginMm = 0;
    double horzRes = 0, vertRes = 0;
    double physWidth = 0, physHeight = 0;
    double physOffsetX = 0, physOffsetY = 0;
    int rightMargin = 0, bottomMargin = 0;
    int scalingX = 0, scalingY = 0;
    int aspectX = 0, aspectY = 0;
    int dpiX = 0, dpiY = 0;
    double pixelsPerMmX = 0, pixelsPerMmY = 0;
    bool canBitBlt = false;
};

// Fills `info` for `printer`; false, with `info` all zero, without a printer.
bool GetPrintDeviceInfo(QPrinter* printer, PrintDeviceInfo* info);

// A font for a page: `points` high at the printer's vertical resolution, and
// the angle at which it is to be written, in tenths of a degree
// counter-clockwise (the painter turns by it, as a font cannot).
struct PrinterFont
{
    QFont font;
    int escapement = 0;
};

void CreatePrinterFont(PrinterFont& font, int points, int weight, bool italic, int escapement,
                       const std::string& faceName, const PrintDeviceInfo& info);
void CreatePrinterFont(PrinterFont& font, int points, const std::string& faceName,
                       const PrintDeviceInfo& info);
void CreatePrinterFont(PrinterFont& font, int points, int escapement, const std::string& faceName,
                       const PrintDeviceInfo& info);

// The font's height in pixels for `points` at `dpiY`, rounded to the nearest.
int PrinterFontPixels(int points, int dpiY);
