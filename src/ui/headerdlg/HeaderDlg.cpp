/*
 * Edits one private copy of the well header through five pages that all work on it. LoadAllPages
 * carries the values from the copy to the controls and OnSave carries them back; Publish then
 * writes the whole copy to the shared header under the lock. Reset and Load change the copy first,
 * publish it and reload the pages, which replaces anything typed but not saved. The run number
 * stands on two pages, and their edit callbacks keep it equal.
 */
#include "ui/headerdlg/HeaderDlg.h"

#include <ctime>
#include <mutex>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/FileChooser.h"
#include "platform/MessageBox.h"
#include "platform/RegularFile.h"
#include "resources/HeaderDialogIds.h"
#include "resources/HeaderPageIds.h"
#include "settings/Ini.h"
#include "ui/headerdlg/HeaderImport.h"

const char* const g_msgHeaderFileNotPresent = "Data file not present.";

namespace {

const char* const kTabCaptions[] = {
    "C&lient / Location", "Log &Datum", "&Logging Run", "Drill &Bit Size / Casing", "&Remarks",
};

WellHeaderBlock CurrentWellHeader()
{
    const BlocksLock lock;
    // The returned copy is made before the lock is released at the end of the function, so it
    // cannot mix old and new values.
    return theApp.WellHeader(lock);
}

std::tm Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own structure, where localtime would use a buffer shared
    // between threads.
    localtime_r(&now, &local);
    return local;
}

bool IsHeaderExtension(std::string extension)
{
    for (char& c : extension) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a char above 127 can be. "HED" and "Hed" both match; a leading dot
        // would not.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension == "hed";
}

} // namespace

CHeaderDlg::CHeaderDlg(QWidget* parent, const CPicture* logo)
    : CDialogExt(kHeaderDialogTemplateId, parent), block_(CurrentWellHeader()), commentPage(block_, logo),
      clientPage(block_, logo), datumPage(block_, logo), recordPage(block_, logo), runPage(block_, logo)
{
}

bool CHeaderDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    for (CHeaderPage* page : {static_cast<CHeaderPage*>(&commentPage), static_cast<CHeaderPage*>(&clientPage),
                              static_cast<CHeaderPage*>(&datumPage), static_cast<CHeaderPage*>(&recordPage),
                              static_cast<CHeaderPage*>(&runPage)}) {
        page->Create(Client());
        page->hide();
    }
    // The callbacks are set after both pages have been created, since each one writes into a
    // control of the other page.
    runPage.onEdited = [this](int id) {
        if (id == HeaderPageId::RunNo) {
            KeepRunNumbersAlike(runPage, recordPage);
        }
    };
    recordPage.onEdited = [this](int id) {
        if (id == HeaderPageId::RunNo) {
            KeepRunNumbersAlike(recordPage, runPage);
        }
    };
    tabs.Attach(GetDlgItem(HeaderDialogId::Tabs));
    // Must name the page shown below, or the first tab change would leave that page visible along
    // with the new one.
    currentPage = &clientPage;
    InitTabs();
    LoadAllPages();
    clientPage.show();
    return true;
}

void CHeaderDlg::InitTabs()
{
    if (!IsBuilt()) {
        return;
    }
    // Emptying the control first lets this run again without doubling the captions.
    while (tabs.GetItemCount() > 0) {
        tabs.DeleteItem(0);
    }
    for (int i = 0; i < static_cast<int>(std::size(kTabCaptions)); ++i) {
        tabs.InsertItem(i, kTabCaptions[i]);
    }
}

// Both pages show run 1's number: what is typed on one shows on the other, so
// that Save keeps the number typed last whichever page holds it.
void CHeaderDlg::KeepRunNumbersAlike(CHeaderPage& from, CHeaderPage& to)
{
    if (copyingRunNumber_) {
        return;
    }
    // Setting the text can raise a change notification on the other page, whose callback would
    // copy the number back; the flag ends that exchange at once.
    copyingRunNumber_ = true;
    to.SetDlgItemText(HeaderPageId::RunNo, from.GetDlgItemText(HeaderPageId::RunNo));
    copyingRunNumber_ = false;
}

void CHeaderDlg::OnControlNotify(int id, int code)
{
    if (id == HeaderDialogId::Tabs && code == TCN_SELCHANGE) {
        OnSelchangeTab();
    }
    CDialogExt::OnControlNotify(id, code);
}

void CHeaderDlg::OnSelchangeTab()
{
    // Must keep the order of kTabCaptions: index 3, the bit size and casing tab, opens recordPage.
    CHeaderPage* const byIndex[] = {&clientPage, &datumPage, &runPage, &recordPage, &commentPage};
    const int index = tabs.GetCurSel();
    // Without a selected tab the index is negative, and the current page then stays.
    if (index >= 0 && index < static_cast<int>(std::size(byIndex))) {
        ShowPage(byIndex[index]);
    }
}

void CHeaderDlg::ShowPage(CHeaderPage* page)
{
    if (currentPage != nullptr) {
        currentPage->hide();
    }
    page->show();
    currentPage = page;
}

void CHeaderDlg::OnCommand(int id, std::intptr_t value)
{
    switch (id) {
    case HeaderDialogId::Save:
        OnSave();
        return;
    case HeaderDialogId::Cancel:
        OnCancelButton();
        return;
    case HeaderDialogId::Reset:
        OnReset();
        return;
    case HeaderDialogId::Load:
        OnLoad();
        return;
    default:
        CDialogExt::OnCommand(id, value);
    }
}

void CHeaderDlg::LoadAllPages()
{
    commentPage.LoadFields();
    clientPage.LoadFields();
    runPage.LoadFields();
    datumPage.LoadFields();
    recordPage.LoadFields();
}

void CHeaderDlg::OnSave()
{
    clientPage.StoreFields();
    // Remarks too long to keep keep the dialog open, so that none is lost.
    const bool remarksKept = commentPage.StoreFields();
    runPage.StoreFields();
    datumPage.StoreFields();
    recordPage.StoreFields();
    // Published even when the remarks are refused: the other pages' values are then already in the
    // shared header, and only the closing waits.
    Publish();
    if (remarksKept) {
        EndDialog(IDOK);
    }
}

void CHeaderDlg::OnCancelButton()
{
    // Nothing is stored here, so edits that are only in the page controls are dropped.
    EndDialog(IDOK);
}

void CHeaderDlg::OnReset()
{
    ResetWellHeader(block_, Today());
    Publish();
    LoadAllPages();
}

void CHeaderDlg::OnLoad()
{
    CFileDialog chooser(true, ".HED", "*.HED", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                        "QTRX File (*.HED)|*.HED||", this);
    chooser.SetInitialFolder(SnapshotPaths().dataFolder);
    if (chooser.DoModal() != IDOK) {
        return;
    }
    // A name typed into the chooser need not follow its filter, so the extension is checked again.
    if (!IsHeaderExtension(chooser.GetFileExt())) {
        AfxMessageBox(g_msgHeaderFileNotPresent, MB_OK);
        return;
    }
    // A file that cannot be read would blank the description.
    if (!ConfirmReadableFile(chooser.GetPathName())) {
        return;
    }
    CIni file(chooser.GetPathName(), 0);
    // Values that the import skips keep what block_ holds, not what is typed on the pages;
    // LoadAllPages then shows them again.
    ImportWellDescription(file, block_);
    Publish();
    LoadAllPages();
}

void CHeaderDlg::Publish()
{
    // Has to follow each change to block_, as nothing else in this class carries it to the shared
    // header.
    const BlocksLock lock;
    theApp.WellHeader(lock) = block_;
}
