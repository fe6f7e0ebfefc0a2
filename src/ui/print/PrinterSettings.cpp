/*
 * Keeps the name of the printer that jobs go to and lets a CPrinterSettings replace it for a time.
 * The name is shared by the whole program under a mutex; without one, the system's default printer
 * is asked for at each use. SetThisPrinter saves the former choice, and RestorePrinter or the
 * destructor brings it back.
 */
#include "ui/print/PrinterSettings.h"

#include <algorithm>
#include <mutex>

#include "platform/Printers.h"

namespace {

std::mutex g_printerMutex;
std::optional<std::string> g_applicationPrinter;

bool IsInstalled(const std::string& name)
{
    const std::vector<std::string> names = PrinterNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

std::optional<std::string> ApplicationPrinter()
{
    std::lock_guard lock(g_printerMutex);
    return g_applicationPrinter;
}

std::string ApplicationPrinterName()
{
    if (const std::optional<std::string> chosen = ApplicationPrinter()) {
        return *chosen;
    }
    const DefaultPrinterAnswer answer = DefaultPrinter();
    return answer.lookup == DefaultPrinterLookup::Found ? answer.name : std::string();
}

std::unique_ptr<QPrinter> CreateApplicationPrinter()
{
    const std::string name = ApplicationPrinterName();
    if (name.empty()) {
        return nullptr;
    }
    return OpenPrinter(name);
}

CPrinterSettings::~CPrinterSettings()
{
    RestorePrinter();
}

void CPrinterSettings::CopyDefaultPrinter()
{
    const std::string name = ApplicationPrinterName();
    // Without any printer the object keeps the device it had.
    if (!name.empty()) {
        device_ = name;
    }
}

bool CPrinterSettings::SetPrinterDevice(const std::string& name)
{
    if (name.empty() || !IsInstalled(name)) {
        return false;
    }
    device_ = name;
    return true;
}

void CPrinterSettings::SetThisPrinter()
{
    std::lock_guard lock(g_printerMutex);
    // Only the first call saves, so repeated calls still restore the original. The outer optional
    // tells whether anything was saved; the inner one may be empty, meaning the default printer.
    if (!saved_) {
        saved_ = g_applicationPrinter;
    }
    g_applicationPrinter = device_;
}

void CPrinterSettings::RestorePrinter()
{
    // Makes a second restore harmless, such as the destructor's after an explicit call.
    if (!saved_) {
        return;
    }
    std::lock_guard lock(g_printerMutex);
    g_applicationPrinter = *saved_;
    saved_.reset();
}

std::string CPrinterSettings::GetPrinterName() const
{
    return device_ ? *device_ : std::string(kNotSet);
}
