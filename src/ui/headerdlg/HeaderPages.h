#pragma once
#include "ui/headerdlg/HeaderPage.h"

// The five pages of the header dialog; each edits run 1 of the well header.

class CHCompagnyDlg : public CHeaderPage
{
    Q_OBJECT
public:
    CHCompagnyDlg(WellHeaderBlock& block, const CPicture* logo, QWidget* parent = nullptr);
    bool LoadFields() override;
    bool StoreFields() override;
};

class CHWeelDatumDlg : public CHeaderPage
{
    Q_OBJECT
public:
    CHWeelDatumDlg(WellHeaderBlock& block, const CPicture* logo, QWidget* parent = nullptr);
    bool LoadFields() override;
    bool StoreFields() override;
};

class CHGroundDlg : public CHeaderPage
{
    Q_OBJECT
public:
    CHGroundDlg(WellHeaderBlock& block, const CPicture* logo, QWidget* parent = nullptr);
    bool LoadFields() override;
    bool StoreFields() override;
};

class CHRecordDlg : public CHeaderPage
{
    Q_OBJECT
public:
    CHRecordDlg(WellHeaderBlock& block, const CPicture* logo, QWidget* parent = nullptr);
    bool LoadFields() override;
    bool StoreFields() override;
};

class CHCommentDlg : public CHeaderPage
{
    Q_OBJECT
public:
    CHCommentDlg(WellHeaderBlock& block, const CPicture* logo, QWidget* parent = nullptr);
    bool LoadFields() override;
    // Refuses, with a message, remarks of more lines than there are comments;
    // false then, and the comments keep what they held.
    bool StoreFields() override;
};
