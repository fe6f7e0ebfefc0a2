#pragma once
#include <clocale>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/resource.h>

#include "app/AcquisitionBlocks.h"
#include "app/WellHeaderBlock.h"
#include "header/HeaderFileText.h"

namespace header_test {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zev_header_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    std::string File(std::string_view name) const { return (path / name).string(); }
    // Every entry of the folder, hidden ones included.
    std::size_t EntryCount() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path), {}));
    }

    std::filesystem::path path;
};

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteAll(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string CrLfLines(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (std::string_view line : lines) {
        text.append(line).append("\r\n");
    }
    return text;
}

// Switches the numeric locale for the scope of the object.
class NumericLocale
{
public:
    explicit NumericLocale(std::initializer_list<const char*> candidates)
    {
        previous = std::setlocale(LC_NUMERIC, nullptr);
        for (const char* name : candidates) {
            if (std::setlocale(LC_NUMERIC, name) != nullptr) {
                active = name;
                return;
            }
        }
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, previous.c_str()); }
    bool IsActive() const { return !active.empty(); }

private:
    std::string previous;
    std::string active;
};

// A decimal-comma locale; scripts/setup generates de_DE.UTF-8.
inline NumericLocale DecimalCommaLocale()
{
    return NumericLocale{"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"};
}

// Holds the file size limit low for its scope, so that a write fails after
// the file was created, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler)(int) = SIG_DFL;
};

} // namespace header_test
