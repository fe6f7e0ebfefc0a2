/*
 * Ties five check boxes to global atomic flags and to registry values through one table,
 * kSwitches. OnInitDialog fills the boxes from the flags, and OnOK copies the boxes back before
 * WriteTechnicalSwitches saves the flags, so the registry receives the new state.
 */
#include "setup/TechnicalToolsDlg.h"

#include <atomic>

#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "resources/DialogTemplates.h"
#include "resources/TechnicalToolsIds.h"
#include "settings/Registry.h"
#include "settings/SettingsGlobals.h"

using namespace TechnicalToolsId;

const char* const g_msgSwitchesNotSaved =
    "The technical switches could not be saved; they apply until the program ends.";

namespace {

struct Switch
{
    int boxId;
    std::atomic<bool>* value;
    const char* registryName;
};

// Loading, applying and saving all loop over this table, so a further switch needs just a row
// here.
const Switch kSwitches[] = {
    {Calibration, &g_settings.calibrationOn, "CalibrationOn"},
    {Simulator, &g_settings.simulator, "DebugingTools"},
    {DebugFile, &g_settings.debugFile, "DebugingFile"},
    {TraceFile, &g_settings.debugTrace, "DebugingTrace"},
    {ErrorFile, &g_settings.errorTracing, "ErrorTracing"},
};

const DialogTemplate& TechnicalToolsTemplate()
{
    // Static, because a reference to it is returned and must stay valid after the call.
    static const DialogTemplate empty;
    const DialogTemplate* found = FindDialogTemplate(kTechnicalToolsTemplateId);
    return found ? *found : empty;
}

} // namespace

CTechnicalToolsDlg::CTechnicalToolsDlg(QWidget* parent) : CDialog(TechnicalToolsTemplate(), parent) {}

bool CTechnicalToolsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (const Switch& one : kSwitches) {
        CheckDlgButton(one.boxId, *one.value ? BST_CHECKED : BST_UNCHECKED);
    }
    return true;
}

void CTechnicalToolsDlg::OnOK()
{
    for (const Switch& one : kSwitches) {
        *one.value = IsDlgButtonChecked(one.boxId) == BST_CHECKED;
    }
    if (!WriteTechnicalSwitches()) {
        AfxMessageBox(g_msgSwitchesNotSaved);
    }
    // The dialog closes even when saving failed, as the flags are already in force.
    EndDialog(IDOK);
}

bool WriteTechnicalSwitches()
{
    CRegistry key;
    if (!key.Open(HKEY_CURRENT_USER, g_technicalToolsKey)) {
        // The result of Create is not used; the second Open decides.
        key.Create(HKEY_CURRENT_USER, g_technicalToolsKey);
        if (!key.Open(HKEY_CURRENT_USER, g_technicalToolsKey)) {
            return false;
        }
    }
    std::vector<std::pair<std::string, bool>> values;
    for (const Switch& one : kSwitches) {
        values.emplace_back(one.registryName, one.value->load());
    }
    const bool written = key.WriteBools(values);
    key.Close();
    return written;
}
