#pragma once
#include <array>

#include "app/WellHeaderBlock.h"
#include "platform/Controls.h"
#include "ui/headerdlg/HeaderPages.h"

class CPicture;

// The well header of the new run on five tab pages. Save stores the pages;
// Reset and Load change the well header at once, however the dialog ends.
// Enter never closes it.
class CHeaderDlg : public CDialogExt
{
    Q_OBJECT
    // The dialog edits a copy, published whole, so that a worker reading the
    // well header sees the old one or the new one. First, as the pages hold it.
    WellHeaderBlock block_;

public:
    explicit CHeaderDlg(QWidget* parent = nullptr, const CPicture* logo = nullptr);

    void OnCommand(int id, std::intptr_t value) override;
    void OnOK() override {}

    void ShowPage(CHeaderPage* page);
    void LoadAllPages();
    void OnSave();
    void OnCancelButton();
    void OnReset();
    void OnLoad();

    CHCommentDlg commentPage;
    CHCompagnyDlg clientPage;
    CHWeelDatumDlg datumPage;
    CHRecordDlg recordPage;
    CHGroundDlg runPage;
    CTabCtrl tabs;
    CHeaderPage* currentPage = nullptr;

protected:
    bool OnInitDialog() override;
    void OnControlNotify(int id, int code) override;

private:
    void InitTabs();
    void OnSelchangeTab();
    void KeepRunNumbersAlike(CHeaderPage& from, CHeaderPage& to);
    void Publish();

    bool copyingRunNumber_ = false;
};

extern const char* const g_msgHeaderFileNotPresent;
