/*
 * Opening the dialog checks a radio button from the shared parameters or the last choice; OK
 * writes the checked mode back, sets the direction and remembers the choice. The stacking count
 * goes its own way: StoreCount saves it when the field loses the focus, on Enter in the field and
 * on OK, so it does not wait for the dialog to be confirmed. The shared parameters are read and
 * written under a BlocksLock.
 */
#include "ui/dialogs/RecordingModeDlg.h"

#include <QKeyEvent>
#include <mutex>

#include "app/ZEV.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "resources/RecordingModeIds.h"
#include "settings/SettingsGlobals.h"
#include "ui/dialogs/RecordingModeChoice.h"

using namespace RecordingModeId;

namespace {

constexpr int kRadios[] = {TimeMode, UpMode, DownMode, StackingMode};

} // namespace

CPRecordingMode::CPRecordingMode(QWidget* parent) : CDialogExt(kRecordingModeTemplateId, parent) {}

bool CPRecordingMode::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    displayVariant_ = theApp.session.recModeDisplayVariant;
    if (displayVariant_) {
        SetDlgItemText(Group, "Display Mode ...");
        EnableDlgItem(StackingMode, false);
        EnableDlgItem(MaxCount, false);
        EnableDlgItem(MaxCountLabel, false);
    }
    for (int radio : kRadios) {
        CheckDlgButton(radio, 0);
    }
    int mode = 0;
    {
        const BlocksLock lock;
        // The mode is copied before stacking is replaced below, so `mode` can still be stacking
        // afterwards; RecordingModeRadioFor then shows it as time.
        mode = theApp.Params(lock).recordingMode;
        // The displays never stack: they run in time mode from here on,
        // whether or not the operator confirms.
        if (displayVariant_ && mode == RecModeStacking) {
            theApp.Params(lock).recordingMode = RecModeTime;
        }
    }
    // A negative value stands for no choice yet; the mode in use takes its place, so that the
    // normal variant has a mode to check.
    if (theApp.session.lastRecordingMode < 0) {
        theApp.session.lastRecordingMode = mode;
    }
    CheckDlgButton(
        RecordingModeRadioFor(displayVariant_ ? mode : theApp.session.lastRecordingMode, displayVariant_), 1);
    SetDlgItemText(MaxCount, std::to_string(g_settings.maxStackingCount.load()));
    return true;
}

void CPRecordingMode::StoreCount()
{
    int typed = 0;
    // An entry that is not a number leaves the stored count alone. The field is rewritten either
    // way with the count in force: 30000 comes back as 20000, and an unreadable entry as the
    // previous count.
    if (GetDlgItemNumber(MaxCount, &typed)) {
        g_settings.maxStackingCount = ClampStackingCount(typed);
    }
    SetDlgItemText(MaxCount, std::to_string(g_settings.maxStackingCount.load()));
}

void CPRecordingMode::OnKillfocusMaxCount()
{
    StoreCount();
}

void CPRecordingMode::OnControlNotify(int id, int code)
{
    if (id == MaxCount && code == EN_KILLFOCUS) {
        OnKillfocusMaxCount();
    }
    CDialogExt::OnControlNotify(id, code);
}

// Enter in the count only takes the count; the dialog stays open.
void CPRecordingMode::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && GetFocusId() == MaxCount) {
        event->accept();
        StoreCount();
        return;
    }
    CDialogExt::keyPressEvent(event);
}

// OK and Enter anywhere but in the count take the checked mode.
void CPRecordingMode::OnOK()
{
    // Takes the count as it stands in the field, even if the field has not lost the focus yet.
    StoreCount();
    RecordingModeChoice choice{};
    bool chosen = false;
    for (int radio : kRadios) {
        // RecordingModeForRadio fills `choice` only when it returns true, so `choice` is valid
        // whenever `chosen` is set.
        if (IsDlgButtonChecked(radio) && RecordingModeForRadio(radio, &choice)) {
            chosen = true;
            break;
        }
    }
    if (chosen) {
        {
            // The inner scope releases the lock before the callbacks below run.
            const BlocksLock lock;
            theApp.Params(lock).recordingMode = choice.mode;
        }
        theApp.link.directionDown = choice.directionDown;
        theApp.session.lastRecordingMode = choice.mode;
        // The command takes no argument, so the new mode has to be in the parameters before it is
        // sent.
        if (displayVariant_ && sendCmd8) {
            sendCmd8();
        }
    }
    if (resetDisplays) {
        resetDisplays();
    }
    EndDialog(IDOK);
}
