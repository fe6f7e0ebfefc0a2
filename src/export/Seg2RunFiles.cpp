#include "export/Seg2RunFiles.h"

#include <cctype>
#include <filesystem>

#include "app/FreeHelpers.h"

namespace fs = std::filesystem;

namespace {

// The smallest run file worth exporting; one record with a spectrum block
// takes 540 bytes.
constexpr std::uintmax_t kMinimalRunBytes = 500;

bool HasRunExtension(const fs::path& path)
{
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".qvd";
}

} // namespace

Seg2RunFiles Seg2FilesFor(const std::string& dataPath)
{
    const fs::path path(dataPath);
    Seg2RunFiles files;
    files.dataPath = dataPath;
    files.title = path.stem().string();
    files.headerPath = fs::path(path).replace_extension("hed").string();
    files.outputPath = (path.parent_path() / "SEG2" / (files.title + ".sg2")).string();
    return files;
}

Seg2InputCheck CheckSeg2Input(const Seg2RunFiles& files)
{
    if (!HasRunExtension(files.dataPath) || !FileExists(files.headerPath))
        return FileExists(files.dataPath) ? Seg2InputCheck::NoHeader : Seg2InputCheck::NoDataFile;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(files.dataPath, error);
    if (error)
        return Seg2InputCheck::NoDataFile;
    return size < kMinimalRunBytes ? Seg2InputCheck::TooShort : Seg2InputCheck::Ok;
}
