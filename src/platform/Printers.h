#pragma once
#include <memory>
#include <string>
#include <vector>

class QPrinter;
class QWidget;

// Printers are known by their names, as the configuration keeps them. While a
// PrinterRecorder exists, the functions here ask it instead of the system (all
// but OpenPdfPrinter, which the recorder itself uses).

// The names of the installed printers.
std::vector<std::string> PrinterNames();

// The answer to "which is the default printer?": a name, no default printer
// (the question was answered: there is none), or no answer at all.
enum class DefaultPrinterLookup
{
    Found,
    NoPrinter,
    Failed,
};
struct DefaultPrinterAnswer
{
    DefaultPrinterLookup lookup = DefaultPrinterLookup::NoPrinter;
    std::string name; // when Found
};
// Qt tells an unreachable printing system from one without printers in no way,
// so on a real system the lookup fails only where printing cannot work at all:
// in a process without a GUI application.
DefaultPrinterAnswer DefaultPrinter();

// The printer of that name as a paint device, at its own resolution, or null
// when there is no such printer or it cannot be used. An empty name is the
// default printer.
std::unique_ptr<QPrinter> OpenPrinter(const std::string& name);

// A printer that writes each page it is given into a PDF file at `path`, at
// `dpi` pixels per inch on A4 paper; null without a GUI application. Tests
// print on it, and a recorder routes every printer to one.
std::unique_ptr<QPrinter> OpenPdfPrinter(const std::string& path, int dpi = 600);

// The print-setup dialog over `owner`, with the printer named `current` (or
// the default printer) chosen at first. On OK true and the name of the printer
// the operator chose in `chosen`; false on cancel. Runs on the GUI thread only;
// elsewhere, or without a GUI, it is a cancel, said on the debugger output.
bool ShowPrintSetupDialog(QWidget* owner, const std::string& current, std::string& chosen);
