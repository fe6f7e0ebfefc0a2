/*
 * Derives the paths of an export from the run's data path and checks, before any work, that the
 * input is there and large enough.
 */
#include "export/Seg2RunFiles.h"

#include <filesystem>

#include "app/FreeHelpers.h"
#include "app/RunFiles.h"

namespace fs = std::filesystem;

namespace {

// The smallest run file worth exporting; one record with a spectrum block
// takes 540 bytes.
constexpr std::uintmax_t kMinimalRunBytes = 500;

} // namespace

Seg2RunFiles Seg2FilesFor(const std::string& dataPath)
{
    const RunFileNames names = SplitRunPath(dataPath);
    Seg2RunFiles files;
    files.dataPath = dataPath;
    files.title = names.runName;
    files.headerPath = HeaderPathForRun(dataPath);
    // The folder is joined without a separator, so it has to bring its own.
    files.outputPath = names.folder + "SEG2/" + files.title + ".sg2";
    return files;
}

Seg2InputCheck CheckSeg2Input(const Seg2RunFiles& files)
{
    // A data file with another extension is answered with NoHeader even when a header lies beside
    // it. NoDataFile is left for a path where no file exists.
    if (!HasRunExtension(files.dataPath) || !FileExists(files.headerPath)) {
        return FileExists(files.dataPath) ? Seg2InputCheck::NoHeader : Seg2InputCheck::NoDataFile;
    }
    std::error_code error;
    const std::uintmax_t size = fs::file_size(files.dataPath, error);
    if (error) {
        return Seg2InputCheck::NoDataFile;
    }
    return size < kMinimalRunBytes ? Seg2InputCheck::TooShort : Seg2InputCheck::Ok;
}
