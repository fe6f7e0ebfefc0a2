#pragma once
#include <functional>

#include "ui/base/DialogExt.h"

// The recording-mode dialog: the mode of the next log and the stacking count.
// Its display variant only chooses the mode the displays and the logger work
// in, without stacking, and tells the logger at once.
class CPRecordingMode : public CDialogExt
{
    Q_OBJECT
public:
    explicit CPRecordingMode(QWidget* parent = nullptr);

    void OnOK() override;
    void OnKillfocusMaxCount();

    // Tells the logger the new mode (display variant only).
    std::function<void()> sendCmd8;
    // Clears the displays and restarts the depth for the new mode.
    std::function<void()> resetDisplays;

protected:
    bool OnInitDialog() override;
    void OnControlNotify(int id, int code) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StoreCount();
    bool displayVariant_ = false;
};
