/*
 * Gathers a printer's measures in pixels and millimetres and makes fonts sized for its resolution.
 * GetPrintDeviceInfo fills the structure from the printer, deriving margins and millimetres from
 * the pixel values. The CreatePrinterFont overloads take the vertical resolution from that
 * structure, so it must be filled first.
 */
#include "ui/print/PrinterFont.h"

#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kMmPerInchThousandth = 0.0254;
constexpr int kBitBltCapability = 1;

// Millimetres of `pixels` at `dpi`, through thousandths of an inch as whole
// numbers, as the printed layouts have always reckoned them.
double PixelsToMm(double pixels, int dpi)
{
    if (dpi <= 0) {
        return 0.0;
    }
    // Both the cast and the division drop fractions: 100 pixels at 300 dpi give 333 thousandths,
    // hence 8.4582 mm rather than 8.4667.
    return static_cast<double>(static_cast<long long>(pixels * 1000.0) / dpi) * kMmPerInchThousandth;
}

double PixelsPerMm(int dpi)
{
    // Equals dpi / 25.4, so 300 dpi gives about 11.81 pixels; an unknown resolution gives 0
    // instead of dividing by it.
    return dpi > 0 ? 1.0 / (kMmPerInchThousandth * 1000.0 / dpi) : 0.0;
}

} // namespace

bool GetPrintDeviceInfo(QPrinter* printer, PrintDeviceInfo* info)
{
    if (info == nullptr) {
        return false;
    }
    *info = PrintDeviceInfo{};
    if (printer == nullptr) {
        return false;
    }
    PrintDeviceInfo& i = *info;
    i.dc = printer;
    // Set as constants, not asked of the printer.
    i.rasterCaps = kBitBltCapability;
    i.canBitBlt = true;
    i.dpiX = printer->logicalDpiX();
    i.dpiY = printer->logicalDpiY();
    i.horzRes = printer->width();
    i.vertRes = printer->height();
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    i.physWidth = paper.width();
    i.physHeight = paper.height();
    // The offset is the strip of paper left of the printable area.
    i.physOffsetX = page.left() - paper.left();
    i.physOffsetY = page.top() - paper.top();
    // What remains of the paper after the offset and the printable width: 2480 - 50 - 2380 leaves
    // 50.
    i.rightMargin = static_cast<int>(i.physWidth - i.physOffsetX - i.horzRes);
    i.bottomMargin = static_cast<int>(i.physHeight - i.physOffsetY - i.vertRes);
    i.horzSizeMm = printer->widthMM();
    i.vertSizeMm = printer->heightMM();
    // The conversions need dpiX and dpiY, which are therefore read first.
    i.physWidthMm = PixelsToMm(i.physWidth, i.dpiX);
    i.physHeightMm = PixelsToMm(i.physHeight, i.dpiY);
    i.physOffsetXMm = PixelsToMm(i.physOffsetX, i.dpiX);
    i.physOffsetYMm = PixelsToMm(i.physOffsetY, i.dpiY);
    // Cut to whole millimetres, so 4.9 becomes 4.
    i.rightMarginMm = static_cast<int>(i.physWidthMm - i.physOffsetXMm - i.horzSizeMm);
    i.bottomMarginMm = static_cast<int>(i.physHeightMm - i.physOffsetYMm - i.vertSizeMm);
    // Square device pixels: equal relative widths, no scaling.
    i.aspectX = i.aspectY = std::max(i.dpiX, 1);
    i.pixelsPerMmX = PixelsPerMm(i.dpiX);
    i.pixelsPerMmY = PixelsPerMm(i.dpiY);
    return true;
}

int PrinterFontPixels(int points, int dpiY)
{
    // A point is 1/72 inch: 10 points at 600 dpi are 83.33, hence 83 pixels.
    return static_cast<int>(std::lround(static_cast<double>(points) * dpiY / 72.0));
}

void CreatePrinterFont(PrinterFont& font, int points, int weight, bool italic, int escapement,
                       const std::string& faceName, const PrintDeviceInfo& info)
{
    QFont made(QString::fromStdString(faceName));
    made.setStyleHint(QFont::SansSerif);
    // Qt wants a pixel size above 0, and a resolution of 0 would give 0.
    made.setPixelSize(std::max(1, PrinterFontPixels(points, info.dpiY)));
    // Keeps the weight in the range Qt accepts.
    made.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    made.setItalic(italic);
    made.setUnderline(false);
    made.setStrikeOut(false);
    font.font = made;
    font.escapement = escapement;
}

void CreatePrinterFont(PrinterFont& font, int points, const std::string& faceName,
                       const PrintDeviceInfo& info)
{
    CreatePrinterFont(font, points, QFont::Normal, false, 0, faceName, info);
}

void CreatePrinterFont(PrinterFont& font, int points, int escapement, const std::string& faceName,
                       const PrintDeviceInfo& info)
{
    // The third argument is the angle here, not a weight; the weight is fixed at normal.
    CreatePrinterFont(font, points, QFont::Normal, false, escapement, faceName, info);
}
