#pragma once
#include "platform/Controls.h"
#include "setup/PageServices.h"
#include "ui/base/DialogExt.h"

class CColorStaticST;
class CPreferences;
class CUSB;

// The "Probe" page of the Logger Setup window: the sonde's supply voltage,
// the current sonde among the ten slots, the count display's full scale and
// averaging, and the import ("Add") and removal ("Remove") of sondes.
class CPProbeDlg : public CDialogExt
{
    Q_OBJECT
public:
    CPProbeDlg(CPreferences& prefs, CUSB& usb, QWidget* parent = nullptr);
    void SetServices(const PageServices& services) { services_ = services; }

    bool UpdateVoltage();
    void FillSondeList();
    void SelectMaxCps();
    void OnOK() override;
    void OnBnClickedAdd();
    void OnBnClickedRemove();

    // Slots whose serial number is 1 or more, counted when the list is built.
    std::uint16_t usedSondes = 0;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id, std::intptr_t value) override;
    void OnControlNotify(int id, int code) override;
    void OnVScroll(int code, int pos, int id) override;

private:
    void OnEnKillfocusVoltage();
    void OnCbnSelchangeSonde();
    void OnCbnSelchangeMaxCps();
    void OnBnClickedAverage();
    void OnBnClickedSet();
    void ApplyVoltage(int volts);
    void StepAverageCount(int code);
    void ShowAverageState(bool on);
    void SendVoltageOrSonde();
    void SondesChanged();

    CPreferences& prefs_;
    CUSB& usb_;
    PageServices services_;
    CComboBox sondeList_;
    CComboBox maxCps_;
    CColorStaticST* averageCount_ = nullptr;
};
