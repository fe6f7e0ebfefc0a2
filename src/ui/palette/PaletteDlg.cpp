/*
 * Lets the operator try colour maps on the live setting: a selection writes paletteInUse at once
 * and rebuilds the shared table, from which the preview repaints. The values found on opening are
 * saved first, so that Cancel can put them back. OK keeps the selection and writes it to the
 * configuration file.
 */
#include "ui/palette/PaletteDlg.h"

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/Controls.h"
#include "resources/PaletteIds.h"
#include "settings/Ini.h"
#include "settings/Palettes.h"
#include "settings/SettingsGlobals.h"
#include "ui/palette/LogPalette.h"
#include "ui/palette/PaletteBar.h"

CPaletteDlg::CPaletteDlg(QWidget* parent) : CDialogExt(kPaletteTemplateId, parent) {}

bool CPaletteDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    savedPalette_ = g_settings.paletteInUse;
    savedBlackAndWhite_ = theApp.pStateFlags->blackAndWhite;
    // Off only while the dialog is open; OnOK and Restore both put the saved flag back.
    theApp.pStateFlags->blackAndWhite = false;
    // The preview lies under the controls over the whole client area.
    preview_ = new PaletteBar(nullptr, Client());
    preview_->setGeometry(Client()->rect());
    preview_->lower();
    preview_->show();
    const PaletteTable palettes = SnapshotPalettes();
    CComboBox list(GetDlgItem(PaletteId::List));
    bool beyondBuiltIn = false;
    for (int n = 0; n < kPaletteCount; ++n) {
        // Skipped maps make the row differ from the map number, so the number is kept as item
        // data: with maps 0, 1 and 4 defined, row 2 carries 4.
        if (!palettes[n].defined) {
            continue;
        }
        // Maps 0 and 1 count as built in; without any other the list gives way to the note.
        beyondBuiltIn = beyondBuiltIn || n >= 2;
        const int index = list.AddString(std::to_string(n));
        list.SetItemData(index, n);
    }
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list.GetItemData(i) == g_settings.paletteInUse) {
            list.SetCurSel(i);
        }
    }
    if (!beyondBuiltIn) {
        SetDlgItemText(PaletteId::Note, "No palette.ini file");
        ShowDlgItem(PaletteId::Note, true);
        // On the dialog's own colour, as the preview behind it would swallow
        // the text.
        GetDlgItem(PaletteId::Note)->setAutoFillBackground(true);
        ShowDlgItem(PaletteId::List, false);
    }
    return true;
}

void CPaletteDlg::resizeEvent(QResizeEvent* event)
{
    CDialogExt::resizeEvent(event);
    // A resize can arrive before OnInitDialog has created the preview.
    if (preview_) {
        preview_->setGeometry(Client()->rect());
    }
}

void CPaletteDlg::OnControlNotify(int id, int code)
{
    if (id == PaletteId::List && code == CBN_SELCHANGE) {
        OnCbnSelchangePalette();
    } else {
        CDialogExt::OnControlNotify(id, code);
    }
}

void CPaletteDlg::OnCbnSelchangePalette()
{
    CComboBox list(GetDlgItem(PaletteId::List));
    const int index = list.GetCurSel();
    if (index < 0) {
        return;
    }
    // Set before the rebuild, because BuildLogPalette reads the number from the settings.
    g_settings.paletteInUse = static_cast<std::uint8_t>(list.GetItemData(index));
    BuildLogPalette();
    if (preview_) {
        preview_->update();
    }
}

void CPaletteDlg::OnOK()
{
    // A hidden list means there was no choice to make, so the saved map is put back instead.
    if (IsDlgItemVisible(PaletteId::List)) {
        CComboBox list(GetDlgItem(PaletteId::List));
        const int index = list.GetCurSel();
        if (index >= 0) {
            g_settings.paletteInUse = static_cast<std::uint8_t>(list.GetItemData(index));
        }
    } else {
        g_settings.paletteInUse = savedPalette_;
        BuildLogPalette();
    }
    theApp.pStateFlags->blackAndWhite = savedBlackAndWhite_;
    // Writes the setting as it stands after either branch above.
    CIni(SnapshotPaths().configPath, 0)
        .WriteInt(std::string("uDrelLogger"), std::string("PaletteInUse"), g_settings.paletteInUse.load());
    CDialogExt::OnOK();
}

void CPaletteDlg::OnCancel()
{
    Restore();
    CDialogExt::OnCancel();
}

void CPaletteDlg::Restore()
{
    g_settings.paletteInUse = savedPalette_;
    BuildLogPalette();
    theApp.pStateFlags->blackAndWhite = savedBlackAndWhite_;
}
