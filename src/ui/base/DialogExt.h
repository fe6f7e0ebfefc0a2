#pragma once
#include <QWidget>

#include "platform/Dialog.h"
#include "ui/base/ToolTipHelper.h"

// The base of the program's own dialogs and pages: a tooltip helper and
// validating number readers and writers for its items. Numbers are read and
// written with a decimal point whatever the process locale is.
class CDialogExt : public CDialog
{
    Q_OBJECT
public:
    // Builds on the template of that id; an unknown id gives an empty window.
    explicit CDialogExt(int templateId, QWidget* parent = nullptr);
    explicit CDialogExt(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);

    // Reads an integer. True, with `*value` set, when the text was accepted:
    // only digits and minus signs, empty reading as 0. A refused text warns
    // "Please enter a number." and leaves `*value` as it was; a missing item
    // warns "No value read" and sets 0. Either gives false.
    bool GetDlgItemNumber(int id, int* value);
    // Writes `value` clamped to the bounds; a negative bound is no bound.
    void SetDlgItemNumber(int id, int value, short minimum, short maximum);
    // Writes `value` with `decimals` decimals; zero gives an empty field when
    // `blankIfZero` is set.
    void SetDlgItemDouble(int id, double value, short decimals, bool blankIfZero);
    // Reads a number with decimals; as GetDlgItemNumber, with the decimal
    // point allowed. A comma is refused.
    bool GetDlgItemDouble(int id, double* value);

    CToolTipHelper toolTip;

protected:
    bool OnInitDialog() override;
};

// The same readers and writers for any dialog, such as windows that are not
// built on CDialogExt.
bool GetDlgItemNumber(CDialog& dialog, int id, int* value);
void SetDlgItemNumber(CDialog& dialog, int id, int value, short minimum, short maximum);
void SetDlgItemDouble(CDialog& dialog, int id, double value, short decimals, bool blankIfZero);
bool GetDlgItemDouble(CDialog& dialog, int id, double* value);

extern const char* const g_msgNoValueRead;
extern const char* const g_msgEnterNumber;
