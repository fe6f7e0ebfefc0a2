/*
 * Moves numbers between dialog items and variables, with checks on the way. The free functions do
 * the work for any CDialog, and the CDialogExt members of the same names pass their own dialog to
 * them. A read fetches the text through ReadNumberText, refuses foreign characters with a message
 * and only then parses it; a write does nothing if the item is missing.
 */
#include "ui/base/DialogExt.h"

#include <cstdio>

#include "platform/MessageBox.h"
#include "resources/DialogTemplates.h"
#include "settings/NumberText.h"

const char* const g_msgNoValueRead = "No value read";
const char* const g_msgEnterNumber = "Please enter a number.";

namespace {

// Item texts are read through a 20-character buffer: longer texts are cut.
constexpr std::size_t kMaxNumberChars = 19;

// An unknown id is reported on stderr and gives an otherwise empty template that keeps the id, so
// the constructor has a template to build on in either case.
DialogTemplate TemplateById(int templateId)
{
    if (const DialogTemplate* found = FindDialogTemplate(templateId)) {
        return *found;
    }
    std::fprintf(stderr, "No dialog template %d\n", templateId);
    DialogTemplate empty;
    empty.id = templateId;
    return empty;
}

// Tests which characters occur, not their order: "5-3" passes as an integer and is left to the
// parser. An empty text passes too.
bool OnlyCharactersOf(const std::string& text, std::string_view allowed)
{
    return text.find_first_not_of(allowed) == std::string::npos;
}

// The item's text as the readers see it, or false for a missing item.
bool ReadNumberText(CDialog& dialog, int id, std::string& text)
{
    if (dialog.GetDlgItem(id) == nullptr) {
        AfxMessageBox(g_msgNoValueRead, MB_ICONINFORMATION);
        return false;
    }
    // The cut comes before the character check, so a letter from the 20th character on is not
    // noticed.
    text = dialog.GetDlgItemText(id).substr(0, kMaxNumberChars);
    return true;
}

} // namespace

bool GetDlgItemNumber(CDialog& dialog, int id, int* value)
{
    std::string text;
    if (!ReadNumberText(dialog, id, text)) {
        *value = 0;
        return false;
    }
    // The decimal point is not in the set, so "2.5" is refused here and not shortened to 2. A plus
    // sign is refused as well.
    if (!OnlyCharactersOf(text, "-0123456789")) {
        AfxMessageBox(g_msgEnterNumber, MB_ICONSTOP);
        return false;
    }
    *value = ParseIntPrefix(text);
    return true;
}

void SetDlgItemNumber(CDialog& dialog, int id, int value, short minimum, short maximum)
{
    // With bounds 0 and 100, 150 is written as 100; with a maximum of -1 it stays 150. The maximum
    // is applied last, so it wins if the bounds cross. A limit below zero cannot be expressed.
    if (minimum >= 0 && value < minimum) {
        value = minimum;
    }
    if (maximum >= 0 && value > maximum) {
        value = maximum;
    }
    if (dialog.GetDlgItem(id) != nullptr) {
        dialog.SetDlgItemText(id, std::to_string(value));
    }
}

void SetDlgItemDouble(CDialog& dialog, int id, double value, short decimals, bool blankIfZero)
{
    if (dialog.GetDlgItem(id) == nullptr) {
        return;
    }
    // Only an exact zero empties the field: 0.001 is still written as a number, even if its
    // decimals all round to 0.
    if (blankIfZero && value == 0.0) {
        dialog.SetDlgItemText(id, "");
        return;
    }
    dialog.SetDlgItemText(id, FormatFixed(value, decimals));
}

bool GetDlgItemDouble(CDialog& dialog, int id, double* value)
{
    std::string text;
    if (!ReadNumberText(dialog, id, text)) {
        *value = 0.0;
        return false;
    }
    // A comma would be read as the end of the number ("2,5" as 2): refuse it.
    if (!OnlyCharactersOf(text, "-0123456789.")) {
        AfxMessageBox(g_msgEnterNumber, MB_ICONSTOP);
        return false;
    }
    *value = ParseDoublePrefix(text);
    return true;
}

CDialogExt::CDialogExt(int templateId, QWidget* parent) : CDialog(TemplateById(templateId), parent) {}

CDialogExt::CDialogExt(const DialogTemplate& dialogTemplate, QWidget* parent)
    : CDialog(dialogTemplate, parent)
{
}

bool CDialogExt::OnInitDialog()
{
    // The base's result is not passed on: this returns true in each case.
    CDialog::OnInitDialog();
    toolTip.Create(this);
    return true;
}

bool CDialogExt::GetDlgItemNumber(int id, int* value)
{
    // The leading :: is needed, as the plain name would find this member, which takes no dialog,
    // instead of the free function.
    return ::GetDlgItemNumber(*this, id, value);
}

void CDialogExt::SetDlgItemNumber(int id, int value, short minimum, short maximum)
{
    ::SetDlgItemNumber(*this, id, value, minimum, maximum);
}

void CDialogExt::SetDlgItemDouble(int id, double value, short decimals, bool blankIfZero)
{
    ::SetDlgItemDouble(*this, id, value, decimals, blankIfZero);
}

bool CDialogExt::GetDlgItemDouble(int id, double* value)
{
    return ::GetDlgItemDouble(*this, id, value);
}
