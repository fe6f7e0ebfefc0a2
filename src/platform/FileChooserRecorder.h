#pragma once
#include "platform/FileChooser.h"
#include "platform/ScriptedRecorder.h"

#include <optional>
#include <string>

// One file chooser as the program opened it, with its answer.
struct RecordedFileChooser
{
    FileChooserRequest request; // what it was asked, owner included
    bool ok = false;            // IDOK; else IDCANCEL
    std::string path;           // the chosen path on IDOK
    bool onGuiThread = false;
};

// While one exists, every file chooser is recorded instead of shown and is
// answered from the script: a chosen path, or a cancel. A chooser with no
// scripted answer left is cancelled. The scripted path is the chooser's answer
// as it stands: it is neither completed nor checked, so that a test can also
// hand the program a file that has gone meanwhile.
class FileChooserRecorder : public ScriptedRecorder<RecordedFileChooser, std::optional<std::string>>
{
public:
    // The next chooser answers IDOK with `path`.
    void Choose(const std::string& path) { Script(path); }
    // The next chooser answers IDCANCEL.
    void Cancel() { Script(std::nullopt); }

    std::vector<RecordedFileChooser> Choosers() const { return Records(); }

    // Used by the chooser itself: records it with the active recorder and
    // gives its answer (an empty path for a cancel); false when no recorder is
    // installed.
    static bool Capture(const FileChooserRequest& request, bool onGuiThread, bool& ok, std::string& path);
};
