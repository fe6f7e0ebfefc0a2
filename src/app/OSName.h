#pragma once
#include <string>

// The value of `key` in os-release text (KEY=value lines, the value plain or
// quoted with shell escapes); empty when the key is missing.
std::string OsReleaseValue(const std::string& osReleaseText, const std::string& key);

// "<distribution>, Linux <kernel release>" from the os-release text and the
// kernel release; either part may be missing; both missing gives "".
std::string FormatOSName(const std::string& osReleaseText, const std::string& kernelRelease);

// Reads /etc/os-release (or /usr/lib/os-release) and the kernel release.
std::string ReadOSName();
