/*
 * Works out what the printer menu shows for a configured or newly chosen printer. Both entry
 * points return the plain disabled state for an unset name and otherwise go through TryPrinter.
 * That makes the printer the application's for a moment, tests whether it opens, and puts the
 * former one back.
 */
#include "ui/print/PrinterSelection.h"

#include "platform/Printers.h"
#include "ui/print/PrinterSettings.h"

namespace {

bool IsUnset(const std::string& name)
{
    return name.empty() || name == "none";
}

// The menu names the printer that jobs reach, which is the default printer
// when the configured one is gone; with none reachable the items stay grey.
PrinterMenuState TryPrinter(const std::string& printerName)
{
    PrinterMenuState state;
    CPrinterSettings settings;
    settings.CopyDefaultPrinter();
    // Fails for a name that is not installed, leaving the printer copied just before.
    settings.SetPrinterDevice(printerName);
    settings.SetThisPrinter();
    // The printer is opened only as a test and released at once.
    if (CreateApplicationPrinter()) {
        state.printItemsEnabled = true;
        state.setPrinterText = "&Set Printer (" + ApplicationPrinterName() + ")";
    }
    // Comes after the menu text, which needs the temporary printer's name.
    settings.RestorePrinter();
    return state;
}

} // namespace

PrinterMenuState SelectStartupPrinter(std::string& printerName)
{
    if (IsUnset(printerName)) {
        const DefaultPrinterAnswer answer = DefaultPrinter();
        if (answer.lookup == DefaultPrinterLookup::Failed) {
            PrinterMenuState state;
            state.noDefaultPrinter = true;
            return state;
        }
        if (answer.lookup == DefaultPrinterLookup::Found) {
            printerName = answer.name;
        }
    }
    // Still unset when the system answered but has no default printer.
    if (IsUnset(printerName)) {
        return {};
    }
    return TryPrinter(printerName);
}

PrinterMenuState SelectChosenPrinter(const std::string& printerName)
{
    if (IsUnset(printerName)) {
        return {};
    }
    return TryPrinter(printerName);
}
