#pragma once
#include <QPrinter>
#include <memory>
#include <optional>
#include <string>

// The application's printer is the one print jobs go to: the default printer
// until a CPrinterSettings makes its own printer the application's for a
// while. Printers are known by their names.
class CPrinterSettings
{
public:
    static constexpr const char* kNotSet = "printer not set...";

    CPrinterSettings() = default;
    ~CPrinterSettings();
    CPrinterSettings(const CPrinterSettings&) = delete;
    CPrinterSettings& operator=(const CPrinterSettings&) = delete;

    // Takes the application's printer as this object's.
    void CopyDefaultPrinter();
    // Takes the printer of that name; false, with nothing changed, when no
    // printer has it.
    bool SetPrinterDevice(const std::string& name);
    // Makes this object's printer the application's until RestorePrinter.
    void SetThisPrinter();
    void RestorePrinter();
    // This object's printer, kNotSet without one.
    std::string GetPrinterName() const;

private:
    std::optional<std::string> device_;
    std::optional<std::optional<std::string>> saved_;
};

// The application's printer by name: nothing for the system's default.
std::optional<std::string> ApplicationPrinter();
// The application's printer as a paint device, or null when it cannot be had.
std::unique_ptr<QPrinter> CreateApplicationPrinter();
// The name of the printer that the application's printer stands for now
// (empty when there is none).
std::string ApplicationPrinterName();
