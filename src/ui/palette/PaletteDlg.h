#pragma once
#include "ui/base/DialogExt.h"

class PaletteBar;

// Chooses the colour map of the depth-log image, with a live preview; the
// choice is kept only through OK.
class CPaletteDlg : public CDialogExt
{
    Q_OBJECT
public:
    explicit CPaletteDlg(QWidget* parent = nullptr);
    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;
    void OnControlNotify(int id, int code) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnCbnSelchangePalette();
    void Restore();

    PaletteBar* preview_ = nullptr;
    std::uint8_t savedPalette_ = 0;
    bool savedBlackAndWhite_ = false;
};
