#pragma once
#include "platform/Printers.h"
#include "platform/ScriptedRecorder.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One print-setup dialog as the program opened it, with its answer.
struct RecordedPrintSetup
{
    QWidget* owner = nullptr;
    std::string current; // the printer it was opened on
    bool ok = false;
    std::string chosen; // on OK
    bool onGuiThread = false;
};

// One printer the program opened, by the name it asked for.
struct RecordedPrinterOpen
{
    std::string name;    // as asked; empty for the default printer
    bool opened = false; // whether it got a paint device
    std::string pdfPath; // the file its pages went to
};

// While one exists, printing asks it instead of the system: it gives the
// scripted printer list (none at first) and default printer (none at first,
// or a failing lookup), answers the print-setup dialogs from its script (a
// cancel when the script has run out) and, once routed, turns every printer it
// lists into a PDF printer writing to one file, so that a test can print and
// look at the page. A printer it does not list cannot be opened. Every
// print-setup dialog and every opened printer is recorded.
class PrinterRecorder : public ScriptedRecorder<RecordedPrintSetup, std::optional<std::string>>
{
public:
    void SetPrinters(std::vector<std::string> names);
    // The default printer; it need not be among the listed ones.
    void SetDefaultPrinter(const std::string& name);
    void SetNoDefaultPrinter();
    void FailDefaultPrinterLookup();
    // Pages of every listed printer opened from now on go to this PDF file; a
    // later job writes over an earlier one.
    void RouteToPdf(const std::string& path, int dpi = 600);

    // The next print-setup dialog answers OK with this printer, or is cancelled.
    void ChoosePrinter(const std::string& name) { Script(name); }
    void CancelPrintSetup() { Script(std::nullopt); }

    std::vector<RecordedPrintSetup> PrintSetups() const { return Records(); }
    std::vector<RecordedPrinterOpen> OpenedPrinters() const;

    // Used by the printer functions: false when no recorder is installed.
    static bool CapturePrinterNames(std::vector<std::string>& names);
    static bool CaptureDefaultPrinter(DefaultPrinterAnswer& answer);
    static bool CaptureOpen(const std::string& name, std::unique_ptr<QPrinter>& printer);
    static bool CapturePrintSetup(QWidget* owner, const std::string& current, bool onGuiThread, bool& ok,
                                  std::string& chosen);

private:
    // Guarded by the recorder's lock.
    std::vector<std::string> printers_;
    DefaultPrinterAnswer default_;
    std::string pdfPath_;
    int pdfDpi_ = 600;
    std::vector<RecordedPrinterOpen> opened_;
};
