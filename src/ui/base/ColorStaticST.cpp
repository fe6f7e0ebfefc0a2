/*
 * Paints a label in colours set by the program, with text and background able to alternate between
 * two colours each. CtlColor works out the pair that applies now from the steady colours, the
 * blink flags and the phases, and both painting and change detection go through it. Setters that
 * may alter the picture take that pair first, change the state and let UpdateIfChanged repaint if
 * the pair differs. One timer flips the phases of the kinds that blink.
 */
#include "ui/base/ColorStaticST.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStyle>

#include "platform/Controls.h"
#include "platform/WindowTimers.h"
#include "ui/base/BlinkPeriod.h"

namespace {

COLORREF SystemButtonText()
{
    return RefFromColor(QApplication::palette().color(QPalette::ButtonText));
}

COLORREF SystemButtonFace()
{
    return RefFromColor(QApplication::palette().color(QPalette::Button));
}

} // namespace

CColorStaticST::CColorStaticST(QWidget* parent) : QLabel(parent)
{
    textColor_ = SystemButtonText();
    // Both phases start with the steady colour, so a blink started with these defaults shows no
    // change.
    blinkTextColors_[0] = blinkTextColors_[1] = textColor_;
    bkColor_ = SystemButtonFace();
    blinkBkColors_[0] = blinkBkColors_[1] = bkColor_;
    setTextFormat(Qt::PlainText);
    timers_ = new WindowTimers(this, [this](unsigned id) { OnTimer(id); });
}

CColorStaticST::~CColorStaticST() = default;

// Returns false and changes nothing if the placeholder is not a QLabel or has no parent.
bool CColorStaticST::Attach(QWidget* placeholder)
{
    auto* label = qobject_cast<QLabel*>(placeholder);
    if (label == nullptr || label->parentWidget() == nullptr) {
        return false;
    }
    // Comes before the geometry, which is relative to the parent. Changing the parent also hides a
    // widget, so the visibility is set again further down.
    setParent(label->parentWidget());
    SetControlId(this, ControlId(label));
    setGeometry(label->geometry());
    setText(label->text());
    setAlignment(label->alignment());
    setWordWrap(label->wordWrap());
    setFrameStyle(label->frameStyle());
    setFont(label->font());
    setEnabled(label->isEnabled());
    stackUnder(label);
    // isHidden tells whether the static itself was hidden; isVisible would also be false while
    // just the dialog is not shown yet.
    setVisible(!label->isHidden());
    // The static lives on until the event loop deletes it, so it gives up its id, which now
    // belongs to this control, and is hidden for that time.
    SetControlId(label, 0);
    label->deleteLater();
    label->hide();
    return true;
}

// While the text blinks, the new colour is stored but not shown, so nothing is repainted until the
// blinking stops. SetBkColor does the same for the background.
void CColorStaticST::SetTextColor(COLORREF color)
{
    const Colours shown = CtlColor();
    textColor_ = color == kDefaultColor ? SystemButtonText() : color;
    UpdateIfChanged(shown);
}

void CColorStaticST::SetBkColor(COLORREF color)
{
    const Colours shown = CtlColor();
    bkColor_ = color == kDefaultColor ? SystemButtonFace() : color;
    UpdateIfChanged(shown);
}

void CColorStaticST::UpdateIfChanged(const Colours& shown)
{
    // Panels set their labels' colours at every tick; the same colours
    // again paint nothing.
    const Colours now = CtlColor();
    if (now.text != shown.text || now.background != shown.background) {
        update();
    }
}

void CColorStaticST::SetBlinkTextColors(COLORREF phase0, COLORREF phase1)
{
    blinkTextColors_[0] = phase0;
    blinkTextColors_[1] = phase1;
}

void CColorStaticST::SetBlinkBkColors(COLORREF phase0, COLORREF phase1)
{
    const Colours shown = CtlColor();
    blinkBkColors_[0] = phase0;
    blinkBkColors_[1] = phase1;
    UpdateIfChanged(shown);
}

// Any value of `on` other than 1 stops the blinking. A start begins with the phase 0 colour, also
// when the text was already blinking.
void CColorStaticST::StartTextBlink(int on, int speed)
{
    const Colours shown = CtlColor();
    textBlinking_ = on == 1 ? 1 : 0;
    textPhase_ = 0;
    // Must follow the change of the flag, since a stop kills the timer only when it finds both
    // flags at 0.
    UpdateBlinkTimer(on == 1, speed);
    UpdateIfChanged(shown);
}

void CColorStaticST::StartBkBlink(int on, int speed)
{
    const Colours shown = CtlColor();
    bkBlinking_ = on == 1 ? 1 : 0;
    bkPhase_ = 0;
    UpdateBlinkTimer(on == 1, speed);
    UpdateIfChanged(shown);
}

void CColorStaticST::UpdateBlinkTimer(bool restart, int speed)
{
    if (restart) {
        // The last start sets the period for both kinds.
        blinkPeriod_ = BlinkPeriodOf(speed);
        // If the text starts at speed 0 and then the background at speed 2, the timer goes from
        // 2000 to 500 ms and the text blinks at 500 ms too.
        timers_->Set(kBlinkTimer, blinkPeriod_);
    } else if (textBlinking_ == 0 && bkBlinking_ == 0) {
        // Stopping one kind must not stop the other, which shares the timer.
        timers_->Kill(kBlinkTimer);
    }
}

bool CColorStaticST::IsBlinkTimerRunning() const
{
    return timers_->IsActive(kBlinkTimer);
}

CColorStaticST::Colours CColorStaticST::CtlColor() const
{
    Colours colours;
    colours.text = textBlinking_ == 0 ? textColor_ : blinkTextColors_[textPhase_];
    colours.background = bkBlinking_ == 0 ? bkColor_ : blinkBkColors_[bkPhase_];
    return colours;
}

void CColorStaticST::OnTimer(unsigned id)
{
    if (id != kBlinkTimer) {
        return;
    }
    if (textBlinking_ != 0) {
        // Swaps 0 and 1, the two indexes of the colour pair. A kind that does not blink keeps its
        // phase.
        textPhase_ = 1 - textPhase_;
    }
    if (bkBlinking_ != 0) {
        bkPhase_ = 1 - bkPhase_;
    }
    if (textBlinking_ != 0 || bkBlinking_ != 0) {
        update();
    }
}

// Draws everything itself without calling QLabel's painting. The order matters: the fill covers
// the whole widget, so the frame and the text have to come after it.
void CColorStaticST::paintEvent(QPaintEvent*)
{
    const Colours colours = CtlColor();
    QPainter painter(this);
    painter.fillRect(rect(), ColorFromRef(colours.background));
    drawFrame(&painter);
    painter.setPen(ColorFromRef(colours.text));
    painter.setFont(font());
    // As on any static, "&" marks a shortcut letter and "&&" is an ampersand.
    const int mnemonic = style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this)
                             ? Qt::TextShowMnemonic
                             : Qt::TextHideMnemonic;
    const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0) | mnemonic;
    // contentsRect leaves out the frame, so the text does not run over it.
    painter.drawText(contentsRect(), flags, text());
}
