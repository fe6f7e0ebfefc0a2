#pragma once
#include <string>

// What the printer items of the menu show after a printer was chosen.
struct PrinterMenuState
{
    bool printItemsEnabled = false;
    std::string setPrinterText = "&Set Printer";
    bool noDefaultPrinter = false; // the question for a default printer failed
};

// At start-up: an empty or "none" configured printer becomes the default
// printer's name; the printer actually reachable is the one the menu names.
PrinterMenuState SelectStartupPrinter(std::string& printerName);
// After the print-setup dialog chose `printerName` (or kept it).
PrinterMenuState SelectChosenPrinter(const std::string& printerName);
