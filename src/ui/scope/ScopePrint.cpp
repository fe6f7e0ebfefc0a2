/*
 * Puts the scope's current picture on one printed page with a title, the time and the run file
 * name. PrintDrawer picks the printer, copies the title and paths out of the shared blocks and
 * hands plain values to PrintScopePage. That function draws in printer pixels, with every place
 * worked out from the page size the printer reports, and its result decides whether a failure is
 * logged.
 */
#include "ui/scope/ScopePrint.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <ctime>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "ui/print/PrinterFont.h"
#include "ui/print/PrinterSettings.h"
#include "ui/scope/WaveCtrl.h"

namespace {

constexpr int kPictureLeft = 50;
constexpr int kTitleAbovePicture = 50;
constexpr int kFooterIndent = 20;

// The formatted text must fit in 63 characters, as strftime writes into 64 bytes including the
// terminator.
std::string LocalTime(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

void WriteBottomLeft(QPainter& painter, int x, int bottom, const QString& text)
{
    // drawText takes y as the baseline, so the descent comes off: bottom 300 with a descent of 4
    // draws at 296. The painter's font must be set beforehand, because it is measured here.
    painter.drawText(x, bottom - QFontMetrics(painter.font()).descent(), text);
}

} // namespace

QRect ScopePageRect(int pageWidth, int pageHeight)
{
    const int top = pageHeight / 8;
    const int width = pageWidth - 150;
    const int height = static_cast<int>((pageWidth - 100) / 3.33);
    return QRect(kPictureLeft, top, width, height);
}

bool PrintScopePage(QPrinter& printer, const QImage& picture, const std::string& title,
                    const std::string& date, const std::string& runFile)
{
    printer.setDocName(QString::fromStdString("ZEV Print Job " + LocalTime("%H:%M:%S")));
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    PrintDeviceInfo info;
    GetPrintDeviceInfo(&printer, &info);
    const int pageWidth = static_cast<int>(info.horzRes);
    const int pageHeight = static_cast<int>(info.vertRes);
    const QRect place = ScopePageRect(pageWidth, pageHeight);
    painter.drawImage(place, picture);
    painter.setPen(Qt::black);
    PrinterFont font;
    CreatePrinterFont(font, 16, 0, "Times New Roman", info);
    painter.setFont(font.font);
    WriteBottomLeft(painter, kPictureLeft, place.top() - kTitleAbovePicture, FromProgramText(title));
    CreatePrinterFont(font, 11, 0, "Times New Roman", info);
    painter.setFont(font.font);
    const QFontMetrics metrics(font.font);
    WriteBottomLeft(painter, static_cast<int>(info.physOffsetX) + kFooterIndent,
                    pageHeight - metrics.height(), QString::fromStdString(date));
    const QString file = FromProgramText(runFile);
    // Centred by its measured width: a text 950 pixels wide on a page of 4950 starts at 2000.
    WriteBottomLeft(painter, (pageWidth - metrics.horizontalAdvance(file)) / 2, pageHeight - metrics.height(),
                    file);
    return painter.end();
}

void CWaveCtrl::PrintDrawer()
{
    CPrinterSettings settings;
    settings.CopyDefaultPrinter();
    std::string printerName;
    {
        // Held only while the name is copied, so setting up the printer does not keep the blocks
        // locked. An empty name leaves the default printer chosen.
        const BlocksLock lock;
        printerName = theApp.session.printerName;
    }
    if (!printerName.empty()) {
        settings.SetPrinterDevice(printerName);
        settings.SetThisPrinter();
    }
    const std::unique_ptr<QPrinter> printer = CreateApplicationPrinter();
    if (!printer) {
        AfxMessageBox("Internal Printer error", MB_OK);
        return;
    }
    std::string title;
    {
        const BlocksLock lock;
        title = theApp.WellHeader(lock).LogName;
    }
    // Picture() draws first if nothing was drawn yet. The deep copy keeps the page apart from the
    // image that later redraws paint into.
    const QImage picture = Picture().copy();
    if (!PrintScopePage(*printer, picture, title, LocalTime("%d/%b/%Y %H:%M:%S"),
                        SnapshotPaths().dataFileName)) {
        OutputDebugString("Function: CWaveCtrl::PrintDrawer\nThe printer refused the job\n");
    }
}
