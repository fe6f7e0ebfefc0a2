/*
 * Works out a start folder and a proposed name from a snapshot of the path settings, then runs a
 * modal open dialog and returns its path.
 */
#include "ui/dialogs/RunChooser.h"

#include <filesystem>
#include <system_error>

#include "app/FreeHelpers.h"
#include "app/ZEV.h"
#include "platform/FileChooser.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

namespace fs = std::filesystem;

std::optional<std::string> ChooseRunToRead(const std::string& filter, QWidget* owner)
{
    const PathSettings paths = SnapshotPaths();
    std::string folder = paths.dataFolder;
    const std::string current = paths.dataPath;
    // Fewer than four characters, the empty path included, counts as no run chosen yet.
    if (current.size() < 4) {
        folder = paths.programFolder + "Demo/";
    }
    bool folderFound = false;
    bool proposeCurrent = false;
    {
        WaitCursor wait;
        // With an error_code the file system calls report a failure instead of throwing. If the
        // folder cannot be made or found, the dialog still opens, with no start folder set and
        // "*.qvd" as the name.
        std::error_code error;
        fs::create_directories(folder, error);
        folderFound = !folder.empty() && fs::is_directory(folder, error);
        proposeCurrent = folderFound && FileExists(current);
    }

    CFileDialog chooser(true, ".qvd", proposeCurrent ? current : "*.qvd",
                        OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, owner);
    if (folderFound) {
        chooser.SetInitialFolder(folder);
    }
    if (chooser.DoModal() != IDOK) {
        return std::nullopt;
    }
    return chooser.GetPathName();
}
