#pragma once
#include "platform/Dialog.h"

// The hidden service dialog that turns the technical switches on or off: the
// scope's calibration mode, the spectrum simulator and the three optional
// logs. OK takes the new state at once and keeps it for the next start.
class CTechnicalToolsDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CTechnicalToolsDlg(QWidget* parent = nullptr);
    void OnOK() override;

protected:
    bool OnInitDialog() override;
};

// Writes the five switches under the technical-tools key, creating it when
// missing; false when the key cannot be opened or a value not written.
bool WriteTechnicalSwitches();

extern const char* const g_msgSwitchesNotSaved;
