// The key-line writers of CPreferences.
#include "settings/NumberText.h"
#include "settings/Preferences.h"

// The other overloads format their value and end here, so key=value and the CR LF are put together
// in one place.
void CPreferences::WriteKey(const std::string& key, const std::string& value, std::ostream& out)
{
    // One write per line, so a line is never split between two flushes.
    const std::string line = key + "=" + value + "\r\n";
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

void CPreferences::WriteKey(const std::string& key, std::uint16_t value, std::ostream& out)
{
    WriteKey(key, FormatInt(value), out);
}

void CPreferences::WriteKey(const std::string& key, int value, std::ostream& out)
{
    WriteKey(key, FormatInt(value), out);
}

// FormatFixed gives six decimals with a point whatever the locale: 0.5 is written as 0.500000.
void CPreferences::WriteKey(const std::string& key, double value, std::ostream& out)
{
    WriteKey(key, FormatFixed(value), out);
}

void CPreferences::WriteKey(const std::string& key, float value, std::ostream& out)
{
    WriteKey(key, FormatFixed(static_cast<double>(value)), out);
}

// Only the value 1 is written as yes; 0 and every other number become no.
void CPreferences::WriteKey(const std::string& key, YesNoFlag flag, std::ostream& out)
{
    WriteKey(key, std::string(flag.value == 1 ? "yes" : "no"), out);
}
