#pragma once
#include <QRect>
#include <cstdint>

class CDialog;
class QWidget;

// Drawn controls (the scope, the depth-log image, the counters, the status
// bar, the logo) are our own QWidget subclasses in a dialog's client area.
//
// - Paint: the control overrides paintEvent. One whose picture takes work
//   draws it off screen when its data changes, coalesced by a
//   CoalescedRepaint, and paintEvent only copies that picture.
// - Mouse: the control overrides mousePressEvent, mouseMoveEvent,
//   mouseReleaseEvent and mouseDoubleClickEvent, keeps for itself only what
//   changes its own picture, and passes the rest to its owner with
//   NotifyOwner. What a click means to the window is decided in the owner
//   dialog's On* handlers (OnNotify, whose default hands the code on to
//   OnControlNotify), never in the control.
// - Data from a worker reaches the control through PostToWindow
//   (WindowHandles.h) and is drawn on the GUI thread.
//
// A window lays out each drawn control in its template as a placeholder (a
// frame or a static) and swaps it in from OnInitDialog with
// ReplaceTemplateControl, so that the layout stays in the template.

// What a drawn control tells its owner: a code, a value of its own, and for
// mouse actions the mouse keys and the point in the control's pixels.
struct ControlNotification
{
    int code = 0;
    std::intptr_t value = 0;
    unsigned keys = 0;
    int x = 0;
    int y = 0;
};

// Makes `drawn` a control of `parent` (a dialog's client area when a dialog is
// given) with id `id`, at `rect` in the parent's pixels. It is left hidden,
// for its creator to show. False without a control or a parent.
bool AdoptDrawnControl(QWidget* drawn, QWidget* parent, int id, const QRect& rect);

// Puts `drawn` in place of the control `id` built from `owner`'s template: it
// takes that control's rectangle, id (GetDlgItem finds it from now on), place
// in the tab order and in the stacking, tab stop, enabled state and
// visibility. The template control is deleted. False, with nothing changed, when the owner has
// no control `id`.
bool ReplaceTemplateControl(CDialog& owner, int id, QWidget* drawn);

// The dialog that holds `control`, or null.
CDialog* OwnerDialog(const QWidget* control);

// Hands `notification` to the owner dialog's OnNotify with the control's id, on
// the GUI thread; false when no dialog holds the control.
bool NotifyOwner(QWidget* drawn, const ControlNotification& notification);
