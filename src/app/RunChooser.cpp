/*
 * Lets the operator pick a run file to read and returns its path, or nullopt when the dialog ends
 * without OK. The start folder and the proposed file come from the shared path settings, copied
 * under their lock so that it is free again before the modal dialog opens.
 */
#include "app/RunChooser.h"

#include <QApplication>
#include <filesystem>
#include <system_error>

#include "app/FreeHelpers.h"
#include "app/ZEV.h"
#include "platform/FileChooser.h"
#include "platform/MessageBox.h"

namespace fs = std::filesystem;

std::optional<std::string> ChooseRunToRead(const std::string& filter, QWidget* owner)
{
    std::string folder;
    std::string current;
    {
        std::lock_guard lock(theApp.blocksMutex);
        folder = theApp.pPaths->dataFolder;
        current = theApp.pPaths->dataPath;
        if (current.size() < 4)
            folder = theApp.pPaths->programFolder + "Demo/";
    }
    std::error_code error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    fs::create_directories(folder, error);
    // A failed create_directories shows up here: without a folder, neither the current run nor a
    // start folder is proposed.
    const bool folderFound = !folder.empty() && fs::is_directory(folder, error);
    const bool proposeCurrent = folderFound && FileExists(current);
    QApplication::restoreOverrideCursor();

    CFileDialog chooser(true, ".qvd", proposeCurrent ? current : "*.qvd",
                        OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, owner);
    if (folderFound)
        chooser.SetInitialFolder(folder);
    if (chooser.DoModal() != IDOK)
        return std::nullopt;
    return chooser.GetPathName();
}
