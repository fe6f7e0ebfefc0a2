#pragma once
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

// File dialog options, with the values the program's texts name them by.
enum FileDialogFlags : unsigned
{
    OFN_OVERWRITEPROMPT = 0x0002, // a save chooser asks before it names an existing file
    OFN_HIDEREADONLY = 0x0004,    // there is no read-only box to hide: accepted and ignored
    OFN_FILEMUSTEXIST = 0x1000,   // only an existing file can be chosen
};

// One entry of a filter in the Windows form, "Name (*.a)|*.a;*.b|...||":
// the name as the operator reads it and the patterns that select the files.
struct FileFilter
{
    std::string description;
    std::vector<std::string> patterns;
};

// The entries of a filter in the Windows form. The list ends at its first
// empty field ("||"); whatever follows is ignored.
std::vector<FileFilter> ParseFileFilter(const std::string& filter);

// The same filter as Qt's name filters, "Name (*.a *.b)": the name loses the
// pattern list it may quote and gets the one that really selects the files,
// since Qt matches what stands between the parentheses.
std::vector<std::string> QtNameFilters(const std::string& filter);

// An existing file whose name differs from `path`'s only in letter case, in the
// same folder; `path` itself when it exists; empty when there is none or more
// than one. Operators expect names to match as on the program's original
// system, whatever the case of a typed name or of a pattern.
std::string FindFileIgnoringCase(const std::string& path);

// Everything a chooser is asked; the recorder keeps it.
struct FileChooserRequest
{
    bool open = true;             // an open chooser, else a save chooser
    std::string defaultExtension; // ".qvd" or "qvd": added to a typed name that has none
    std::string fileName;         // initial name: a path, a name, or a pattern such as "*.qvd" (filter only)
    unsigned flags = 0;           // FileDialogFlags
    std::string filter;           // Windows form
    std::string initialFolder;    // used unless fileName names a folder of its own
    QWidget* owner = nullptr;
};

// Where a chooser opens and which name it proposes: a fileName with a folder
// opens in that folder, a pattern proposes no name.
struct InitialSelection
{
    std::string folder;
    std::string name;
};
InitialSelection InitialSelectionOf(const FileChooserRequest& request);

// The real chooser for a request, built but not shown; the caller owns it (as
// does the owner window, its parent). It is always Qt's own dialog, so that
// names match without regard to letter case on every desktop.
QFileDialog* BuildFileChooser(const FileChooserRequest& request);

// The open and save-as choosers. Built with the arguments the program's windows
// give them; DoModal shows the chooser, owned by `owner` (by default the window
// it opens over) and blocking every other window, and answers IDOK with
// the chosen path or IDCANCEL. While a FileChooserRecorder exists it answers
// instead. Without a recorder a chooser runs on the GUI thread only; elsewhere,
// or without a GUI, it answers IDCANCEL and says so on the debugger output.
class CFileDialog
{
public:
    CFileDialog(bool openFileDialog, const std::string& defaultExtension = {},
                const std::string& fileName = {}, unsigned flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                const std::string& filter = {}, QWidget* owner = nullptr);

    void SetInitialFolder(const std::string& folder) { request_.initialFolder = folder; }
    const FileChooserRequest& Request() const { return request_; }

    int DoModal();

    // The chosen file after IDOK ("/runs/well 3.qvd"), empty otherwise.
    const std::string& GetPathName() const { return path_; }
    // Its name ("well 3.qvd"), title ("well 3"), extension without the point
    // ("qvd", empty when there is none) and folder with its trailing "/"
    // ("/runs/").
    std::string GetFileName() const;
    std::string GetFileTitle() const;
    std::string GetFileExt() const;
    std::string GetFolder() const;

private:
    FileChooserRequest request_;
    std::string path_;
};
