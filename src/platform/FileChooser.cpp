#include "platform/FileChooser.h"

#include "platform/DebugOutput.h"
#include "platform/FileChooserRecorder.h"
#include "platform/GuiWait.h"
#include "platform/MessageBox.h"
#include "platform/ModalOwner.h"
#include "platform/TextCodec.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QTreeView>
#include <dirent.h>
#include <sys/stat.h>

namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "Name (*.a)" gives "Name", "Log ASCII Standard(*.las)" "Log ASCII Standard".
std::string WithoutQuotedPatterns(const std::string& description)
{
    const auto open = description.rfind('(');
    if (open == std::string::npos || description.empty() || description.back() != ')') {
        return description;
    }
    return Trimmed(description.substr(0, open));
}

QString ToPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string FromPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Anything but a folder, as a listing of files shows it: links and special
// files included.
bool IsFileEntry(const std::string& path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) == 0) {
        return !S_ISDIR(info.st_mode);
    }
    return ::lstat(path.c_str(), &info) == 0;
}

// The names in the folder as the file system holds them, "." and ".." aside.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

bool IsPattern(const std::string& name)
{
    return name.find_first_of("*?") != std::string::npos;
}

// Qt's dialog, with the names typed into it looked up without regard to case:
// "DEMO.QVD" or "demo" with the default extension ".HED" finds "demo.hed".
class CaseBlindFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    // The file opened, where its name is no UTF-8 and so cannot pass through
    // Qt; empty otherwise.
    const std::string& OpenedBytes() const { return openedBytes_; }

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && !QFileInfo::exists(files.front())) {
            const std::string match = FindFileIgnoringCase(FromPath(files.front()));
            if (!match.empty() && QFileInfo::exists(ToPath(match))) {
                selectFile(ToPath(match));
            } else if (!match.empty() && acceptMode() == AcceptOpen) {
                // Qt cannot hold a name that is no UTF-8 and would not find
                // the file again: the program takes it by its bytes.
                openedBytes_ = match;
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    std::string openedBytes_;
};

// The real chooser, modal. The owner may be destroyed by a command handled
// while the chooser waits, and takes its child chooser with it: that is a
// cancel.
bool ShowModal(const FileChooserRequest& request, std::string& path)
{
    QPointer<QFileDialog> dialog = BuildFileChooser(request);
    PrepareApplicationModal(*dialog);
    const int result = dialog->exec();
    if (dialog.isNull()) {
        return false;
    }
    const QStringList files = dialog->selectedFiles();
    const auto* caseBlind = dynamic_cast<const CaseBlindFileDialog*>(dialog.data());
    const std::string opened = caseBlind != nullptr ? caseBlind->OpenedBytes() : std::string();
    delete dialog.data();
    if (result != QDialog::Accepted || files.isEmpty()) {
        return false;
    }
    path = opened.empty() ? FromPath(files.front()) : opened;
    return true;
}

bool HaveGui()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

std::vector<FileFilter> ParseFileFilter(const std::string& filter)
{
    std::vector<FileFilter> entries;
    const std::vector<std::string> fields = Split(filter, '|');
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        if (fields[i].empty() || fields[i + 1].empty()) {
            break;
        }
        FileFilter entry{fields[i], {}};
        for (const std::string& pattern : Split(fields[i + 1], ';')) {
            if (!Trimmed(pattern).empty()) {
                entry.patterns.push_back(Trimmed(pattern));
            }
        }
        if (!entry.patterns.empty()) {
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

std::vector<std::string> QtNameFilters(const std::string& filter)
{
    std::vector<std::string> names;
    for (const FileFilter& entry : ParseFileFilter(filter)) {
        std::string patterns;
        for (const std::string& pattern : entry.patterns) {
            patterns += (patterns.empty() ? "" : " ") + pattern;
        }
        const std::string name = WithoutQuotedPatterns(entry.description);
        names.push_back(name.empty() ? patterns : name + " (" + patterns + ")");
    }
    return names;
}

std::string FindFileIgnoringCase(const std::string& path)
{
    // Names are compared as text but kept as bytes: a name in another code
    // page than the desktop's would not come back whole from a QString.
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    if (IsFileEntry(path)) {
        return path;
    }
    // A name is matched as the operator reads it, and as Qt gives it back,
    // with U+FFFD for the bytes that are no UTF-8 (a proposed run that is
    // no UTF-8 comes back so).
    const QString wanted = FromProgramText(path.substr(folder.size()));
    std::string match;
    for (const std::string& entry : FolderEntries(folder.empty() ? "." : folder)) {
        const bool named = FromProgramText(entry).compare(wanted, Qt::CaseInsensitive) == 0 ||
                           ToPath(entry).compare(wanted, Qt::CaseInsensitive) == 0;
        if (!named || !IsFileEntry(folder + entry)) {
            continue;
        }
        if (!match.empty()) {
            return {};
        }
        match = folder + entry;
    }
    return match;
}

InitialSelection InitialSelectionOf(const FileChooserRequest& request)
{
    InitialSelection selection{request.initialFolder, request.fileName};
    const auto slash = request.fileName.rfind('/');
    if (slash != std::string::npos) {
        selection.folder = request.fileName.substr(0, slash + 1);
        selection.name = request.fileName.substr(slash + 1);
    }
    if (IsPattern(selection.name)) {
        selection.name.clear();
    }
    return selection;
}

QFileDialog* BuildFileChooser(const FileChooserRequest& request)
{
    auto* dialog = new CaseBlindFileDialog(ModalOwnerOf(request.owner));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog->setFileMode((request.flags & OFN_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile
                                                                 : QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, (request.flags & OFN_OVERWRITEPROMPT) == 0);
    std::string suffix = request.defaultExtension;
    if (!suffix.empty() && suffix.front() == '.') {
        suffix.erase(0, 1);
    }
    dialog->setDefaultSuffix(FromProgramText(suffix));
    QStringList nameFilters;
    for (const std::string& name : QtNameFilters(request.filter)) {
        nameFilters.append(FromProgramText(name));
    }
    if (!nameFilters.isEmpty()) {
        dialog->setNameFilters(nameFilters);
    }
    const InitialSelection selection = InitialSelectionOf(request);
    if (!selection.folder.empty()) {
        dialog->setDirectory(ToPath(selection.folder));
    }
    if (!selection.name.empty()) {
        dialog->selectFile(ToPath(selection.name));
    }
    // Qt's own sizes cut the size and date columns of a run's file.
    dialog->resize(dialog->sizeHint().expandedTo(QSize(820, 520)));
    if (auto* details = dialog->findChild<QTreeView*>(); details != nullptr) {
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    return dialog;
}

CFileDialog::CFileDialog(bool openFileDialog, const std::string& defaultExtension,
                         const std::string& fileName, unsigned flags, const std::string& filter,
                         QWidget* owner)
    : request_{openFileDialog, defaultExtension, fileName, flags, filter, {}, owner}
{
}

int CFileDialog::DoModal()
{
    path_.clear();
    const bool onGuiThread = IsGuiThread();
    bool ok = false;
    std::string path;
    if (!FileChooserRecorder::Capture(request_, onGuiThread, ok, path)) {
        if (onGuiThread && HaveGui()) {
            AnswerCursor cursor;
            ok = ShowModal(request_, path);
        } else {
            OutputDebugString("File chooser \"" + request_.filter +
                              "\" cancelled: it needs the GUI thread\n");
        }
    }
    if (ok) {
        path_ = path;
    }
    return ok ? IDOK : IDCANCEL;
}

std::string CFileDialog::GetFileName() const
{
    return path_.substr(path_.rfind('/') + 1);
}

std::string CFileDialog::GetFileTitle() const
{
    const std::string name = GetFileName();
    return name.substr(0, name.rfind('.'));
}

std::string CFileDialog::GetFileExt() const
{
    const std::string name = GetFileName();
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string CFileDialog::GetFolder() const
{
    return path_.substr(0, path_.rfind('/') + 1);
}
