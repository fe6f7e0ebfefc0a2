/*
 * Puts Qt's printer classes behind plain names. Apart from OpenPdfPrinter, each public function
 * first offers the request to the active PrinterRecorder and turns to Qt only when none is
 * installed. Whatever the recorder answers is final, a refusal included, so a test does not fall
 * through to a real printer.
 */
#include "platform/Printers.h"

#include "platform/DebugOutput.h"
#include "platform/GuiWait.h"
#include "platform/ModalOwner.h"
#include "platform/PrinterRecorder.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace {

// A printer paints text, which needs a GUI application's fonts; Qt even ends
// the process when a printer is made without any application.
bool CanPrint()
{
    // The cast also gives null when there is no application object at all, so one test covers both
    // cases.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QPrinterInfo PrinterInfoOf(const std::string& name)
{
    return name.empty() ? QPrinterInfo::defaultPrinter()
                        : QPrinterInfo::printerInfo(QString::fromStdString(name));
}

} // namespace

std::vector<std::string> PrinterNames()
{
    std::vector<std::string> names;
    if (PrinterRecorder::CapturePrinterNames(names)) {
        return names;
    }
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        names.push_back(name.toStdString());
    }
    return names;
}

DefaultPrinterAnswer DefaultPrinter()
{
    DefaultPrinterAnswer answer;
    if (PrinterRecorder::CaptureDefaultPrinter(answer)) {
        return answer;
    }
    if (!CanPrint()) {
        return {DefaultPrinterLookup::Failed, {}};
    }
    const QString name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty()) {
        return {DefaultPrinterLookup::NoPrinter, {}};
    }
    return {DefaultPrinterLookup::Found, name.toStdString()};
}

std::unique_ptr<QPrinter> OpenPrinter(const std::string& name)
{
    std::unique_ptr<QPrinter> printer;
    // A null printer from the recorder means it refused the name, and it is returned as it is.
    if (PrinterRecorder::CaptureOpen(name, printer) || !CanPrint()) {
        return printer;
    }
    const QPrinterInfo info = PrinterInfoOf(name);
    if (info.isNull()) {
        return nullptr;
    }
    printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // Given a printer it cannot use, QPrinter may fall back to PDF output and still call itself
    // valid; the format check turns that into a failure.
    if (!printer->isValid() || printer->outputFormat() != QPrinter::NativeFormat) {
        return nullptr;
    }
    return printer;
}

std::unique_ptr<QPrinter> OpenPdfPrinter(const std::string& path, int dpi)
{
    if (!CanPrint()) {
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Set outright, so that the output is PDF whatever suffix the path has.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(path));
    printer->setResolution(dpi);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

bool ShowPrintSetupDialog(QWidget* owner, const std::string& current, std::string& chosen)
{
    // Taken before the recorder is asked, because a recorded dialog is answered on whichever
    // thread it was asked for and the record says which.
    const bool onGuiThread = IsGuiThread();
    bool ok = false;
    if (PrinterRecorder::CapturePrintSetup(owner, current, onGuiThread, ok, chosen)) {
        return ok;
    }
    if (!onGuiThread || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        OutputDebugString("Print setup cancelled: it needs the GUI thread\n");
        return false;
    }
    // Only the printer is chosen here: no page range, copies or file output.
    // The owner may go while the dialog waits, taking the dialog with it.
    QPrinter printer(PrinterInfoOf(current), QPrinter::HighResolution);
    // The dialog works on the local printer, so it must be gone before this function returns.
    QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, ModalOwnerOf(owner));
    PrepareApplicationModal(*dialog);
    dialog->setOptions({});
    dialog->setWindowTitle(QPrintDialog::tr("Print Setup"));
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
        if (auto* ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->setText(QDialogButtonBox::tr("OK"));
        }
    }
    const int result = dialog->exec();
    // Null when the owner was destroyed during exec and deleted its child dialog. That counts as a
    // cancel, and deleting it again would be a double delete.
    if (dialog.isNull()) {
        return false;
    }
    delete dialog.data();
    if (result != QDialog::Accepted) {
        return false;
    }
    // Accepting the dialog stored the choice in printer, so the name outlives the dialog. On
    // cancel chosen is left as the caller had it.
    chosen = printer.printerName().toStdString();
    return true;
}
