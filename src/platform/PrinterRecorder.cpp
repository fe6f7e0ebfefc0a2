/*
 * Stands in for the printing system: the setters store what it should report, and the Capture
 * functions, called by the printer functions, read that state from the active recorder. Setters
 * and captures take the same lock, so a test may change the settings while another thread prints.
 */
#include "platform/PrinterRecorder.h"

#include <QPrinter>
#include <algorithm>

void PrinterRecorder::SetPrinters(std::vector<std::string> names)
{
    std::lock_guard lock(mutex_);
    printers_ = std::move(names);
}

void PrinterRecorder::SetDefaultPrinter(const std::string& name)
{
    std::lock_guard lock(mutex_);
    default_ = {DefaultPrinterLookup::Found, name};
}

void PrinterRecorder::SetNoDefaultPrinter()
{
    std::lock_guard lock(mutex_);
    default_ = {DefaultPrinterLookup::NoPrinter, {}};
}

void PrinterRecorder::FailDefaultPrinterLookup()
{
    std::lock_guard lock(mutex_);
    default_ = {DefaultPrinterLookup::Failed, {}};
}

void PrinterRecorder::RouteToPdf(const std::string& path, int dpi)
{
    std::lock_guard lock(mutex_);
    pdfPath_ = path;
    pdfDpi_ = dpi;
}

std::vector<RecordedPrinterOpen> PrinterRecorder::OpenedPrinters() const
{
    std::lock_guard lock(mutex_);
    return opened_;
}

bool PrinterRecorder::CapturePrinterNames(std::vector<std::string>& names)
{
    // A captured list replaces whatever names held, so an empty scripted list reads as a system
    // without printers.
    return WithActive<PrinterRecorder>([&](PrinterRecorder& recorder) { names = recorder.printers_; });
}

bool PrinterRecorder::CaptureDefaultPrinter(DefaultPrinterAnswer& answer)
{
    return WithActive<PrinterRecorder>([&](PrinterRecorder& recorder) { answer = recorder.default_; });
}

bool PrinterRecorder::CaptureOpen(const std::string& name, std::unique_ptr<QPrinter>& printer)
{
    return WithActive<PrinterRecorder>([&](PrinterRecorder& recorder) {
        std::string wanted = name;
        // An empty name becomes the scripted default, which must still be listed to open. With
        // default "A" and list {"A"}, asking for "" opens "A", but the record keeps "" as the
        // name.
        if (wanted.empty() && recorder.default_.lookup == DefaultPrinterLookup::Found) {
            wanted = recorder.default_.name;
        }
        const auto& listed = recorder.printers_;
        const bool known = !wanted.empty() && std::find(listed.begin(), listed.end(), wanted) != listed.end();
        if (known && !recorder.pdfPath_.empty()) {
            // Runs with the recorder's locks held, which works because OpenPdfPrinter asks no
            // recorder; OpenPrinter would come back here and lock again.
            printer = OpenPdfPrinter(recorder.pdfPath_, recorder.pdfDpi_);
        } else {
            printer.reset();
        }
        recorder.opened_.push_back({name, printer != nullptr, printer ? recorder.pdfPath_ : std::string()});
    });
}

bool PrinterRecorder::CapturePrintSetup(QWidget* owner, const std::string& current, bool onGuiThread,
                                        bool& ok, std::string& chosen)
{
    return WithActive<PrinterRecorder>([&](PrinterRecorder& recorder) {
        const auto answer = recorder.TakeAnswer();
        // Two levels of optional: the outer one is empty when the script has run out, the inner
        // one when a cancel was scripted. Both count as cancel.
        ok = answer.has_value() && answer->has_value();
        chosen = ok ? **answer : std::string();
        recorder.Keep(RecordedPrintSetup{owner, current, ok, chosen, onGuiThread});
    });
}
