/*
 * Moves values between a page's controls and the header block through field tables, and shows the
 * logo. The logo is drawn late: paintEvent starts a one-shot timer, OnTimer draws when it fires,
 * and logoDrawnAt_ records the size handled, so that the repaint this causes does not start
 * another round. The block and the logo belong to the caller and must outlive the page.
 */
#include "ui/headerdlg/HeaderPage.h"

#include <QPainter>
#include <QPixmap>

#include "platform/Controls.h"
#include "resources/Bitmaps.h"
#include "resources/HeaderPageIds.h"
#include "ui/base/Picture.h"

CHeaderPage::CHeaderPage(int templateId, WellHeaderBlock& block, const CPicture* logo, QWidget* parent)
    : CDialogExt(templateId, parent), block_(block), logo_(logo)
{
}

bool CHeaderPage::LogoLoaded() const
{
    return logo_ != nullptr && logo_->dataSize != 0;
}

bool CHeaderPage::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    logoTimer = 0;
    logoStatic = GetDlgItem(HeaderPageId::Logo);
    // The grey field holds the place until the loaded picture is drawn over it; without one, the
    // built-in bitmap stays.
    const int bitmap = LogoLoaded() ? BitmapId::GreyField : BitmapId::Logo;
    SetPicture(logoStatic, QPixmap::fromImage(LoadBitmapResource(bitmap)));
    return true;
}

void CHeaderPage::paintEvent(QPaintEvent* event)
{
    CDialogExt::paintEvent(event);
    // The picture is drawn once per size: drawing it repaints the page.
    const bool drawn = logoStatic != nullptr && logoDrawnAt_ == logoStatic->size();
    // A timer already running is left alone, so several paints in quick succession lead to one
    // drawing.
    if (LogoLoaded() && logoTimer == 0 && !drawn) {
        logoTimer = SetTimer(kLogoTimer, kLogoDelayMs, TimerMode::OneShot);
    }
}

void CHeaderPage::OnTimer(unsigned id)
{
    if (id == logoTimer && logoTimer != 0) {
        KillTimer(logoTimer);
        // Cleared before drawing, so that a later paint at another size can start the timer again.
        logoTimer = 0;
        // A page hidden in the meantime is not drawn and logoDrawnAt_ keeps its value, so its next
        // paint starts the timer anew.
        if (LogoLoaded() && isVisible()) {
            DrawLogo();
        }
    }
    CDialogExt::OnTimer(id);
}

void CHeaderPage::OnControlNotify(int id, int code)
{
    if (code == EN_CHANGE && onEdited) {
        onEdited(id);
    }
    CDialogExt::OnControlNotify(id, code);
}

void CHeaderPage::DrawLogo()
{
    if (logoStatic == nullptr) {
        return;
    }
    const QSize size = logoStatic->size();
    QPixmap canvas = QPixmap::fromImage(LoadBitmapResource(BitmapId::GreyField).scaled(size));
    QPainter painter(&canvas);
    const bool drew = logo_->Draw(&painter, 0, 0, size.width(), size.height());
    // The painter has to let go of the canvas before the pixmap is handed on.
    painter.end();
    if (drew) {
        SetPicture(logoStatic, canvas);
    }
    // Recorded even when drawing failed, or each repaint at this size would try the same picture
    // again.
    logoDrawnAt_ = size;
}

void CHeaderPage::LoadTable(std::span<const PageField> fields)
{
    for (const PageField& field : fields) {
        // An entry without a text member is taken as a number, so its `real` member must be set:
        // it is used without a test.
        if (field.text != nullptr) {
            SetDlgItemText(field.id, block_.*field.text);
        } else {
            SetDlgItemDouble(field.id, block_.*field.real, field.decimals, field.blankIfZero);
        }
    }
}

void CHeaderPage::StoreTable(std::span<const PageField> fields)
{
    for (const PageField& field : fields) {
        if (field.text != nullptr) {
            block_.*field.text = GetDlgItemText(field.id);
        } else {
            GetDlgItemDouble(field.id, &(block_.*field.real));
        }
    }
}
