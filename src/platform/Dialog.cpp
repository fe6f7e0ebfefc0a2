/*
 * Turns a dialog template into a live Qt window and passes what the operator does in it to handler
 * methods. Construction makes only the shell; Create (modeless) or DoModal (modal) then calls
 * Build for the controls and runs OnInitDialog before showing the window. Clicks, menu items,
 * Enter and Escape meet in OnCommand, changes in controls go to OnControlNotify, slider moves to
 * OnVScroll and OnHScroll. Controls live in client_, below the menu bar, and are reached by id
 * through GetDlgItem. A resize lays out the bar, the client area and the anchored controls, in
 * that order.
 */
#include "platform/Dialog.h"

#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QTextCursor>

#include "platform/ArrowScrollBar.h"
#include "platform/Controls.h"
#include "platform/DrawnControl.h"
#include "platform/EventFilters.h"
#include "platform/GuiThreadCheck.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/ModalOwner.h"
#include "platform/SystemMenuOwner.h"
#include "platform/TextCodec.h"
#include "platform/WaitCursor.h"

namespace {

constexpr const char* kStyleProperty = "zevControlStyle";

int ScrollCodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    // Every other action, such as a jump to either end of the range, is reported as a finished
    // move to a position.
    default:
        return SB_THUMBPOSITION;
    }
}

bool IsEnterKey(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Multi-line edits keep CR LF line ends on the program's side.
QString ToWidgetLines(const std::string& text)
{
    return FromCodePage(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The reverse of ToWidgetLines: the widget's text has bare LF line ends, so "a\nb" goes back to
// the program as "a\r\nb".
std::string FromWidgetLines(const QString& text)
{
    QString copy = text;
    return ToCodePage(copy.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

// A window that ends takes the windows it owns along: the main window's end
// is the end of the scope, the magnifier and the Logger Setup window on
// screen, whatever the program still does before it exits.
void HideOwnedWindows(const QWidget& owner)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == &owner || !window->isVisible()) {
            continue;
        }
        // The whole parent chain is climbed, so a window owned by an owned window is hidden as
        // well.
        for (const QWidget* up = window->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (up == &owner) {
                window->hide();
                break;
            }
        }
    }
}

} // namespace

// Makes the frame and an empty client area only. The template's controls come with Build, so their
// ids find nothing until Create or DoModal has been called.
CDialog::CDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), template_(dialogTemplate)
{
    AssertGuiThread();
    KeepAltKeysFromButtons();
    client_ = new QWidget(this);
    timers_ = new WindowTimers(this, [this](unsigned id) { OnTimer(id); });
    if (IsChild()) {
        setWindowFlags(Qt::Widget);
    } else {
        // CustomizeWindowHint switches off Qt's default title bar hints, so the frame gets just
        // the parts that the style bits below ask for.
        Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
        if (template_.style & DS_CAPTION) {
            flags |= Qt::WindowTitleHint;
        }
        if (template_.style & DS_SYSMENU) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        }
        if (template_.style & DS_MINMAX) {
            flags |= Qt::WindowMinMaxButtonsHint;
        }
        setWindowFlags(flags);
    }
    setWindowTitle(FromCodePage(template_.caption));
    hwnd_ = RegisterWindow(this, this);
}

CDialog::~CDialog()
{
    // The handle lives exactly as long as the object: it is taken at the end of the constructor
    // and given back here.
    UnregisterWindow(hwnd_);
}

void CDialog::Build()
{
    // Create and DoModal both come through here, and DoModal may run repeatedly; the controls must
    // be made and wired just once.
    if (built_) {
        return;
    }
    built_ = true;
    // The base units are measured from this font, so it has to be chosen before the first template
    // rectangle is mapped to pixels.
    dialogFont_ = MakeDialogFont(template_.fontFace, template_.fontPointSize);
    setFont(dialogFont_);
    baseUnits_ = BaseUnitsOf(dialogFont_);
    const QRect frame = MapDialogRect(QRect(template_.x, template_.y, template_.cx, template_.cy));
    client_->setGeometry(0, 0, frame.width(), frame.height());

    // The exclusive group that the next radio button joins, or null if it must open one. With
    // radio A, radio B, a check box with CS_GROUP and radio C, A opens a group, B joins it, the
    // check box ends it and C opens a second one. A control without CS_GROUP between two radio
    // buttons does not part them.
    QButtonGroup* radios = nullptr;
    std::vector<QWidget*> built;
    for (const auto& control : template_.controls) {
        QWidget* widget = CreateControl(
            control, MapDialogRect(QRect(control.x, control.y, control.cx, control.cy)), client_);
        // Kept in template order, so that index i means the same control here and in
        // template_.controls; the label pass below depends on it.
        built.push_back(widget);
        // The event filter sees only the widget, not its template entry, and reads the want-return
        // bit from this property.
        widget->setProperty(kStyleProperty, control.style);
        if (control.kind == ControlKind::RadioButton) {
            if (radios == nullptr || (control.style & CS_GROUP)) {
                radios = new QButtonGroup(this);
                radios->setExclusive(true);
            }
            radios->addButton(qobject_cast<QAbstractButton*>(widget));
        } else if (control.style & CS_GROUP) {
            radios = nullptr;
        }
        // Wired only after CreateControl has finished, so nothing it sets on the widget reaches
        // the handlers as a change.
        WireControl(widget, control);
    }
    GiveLabelsTheirShortcutTargets(built);
    resize(frame.size());
    if (IsChild()) {
        move(frame.topLeft());
    }
}

void CDialog::GiveLabelsTheirShortcutTargets(const std::vector<QWidget*>& built)
{
    // A label's "&" marks its shortcut letter, which moves the focus to the
    // next control that can take it; Qt only hides the mark of a label that
    // has such a buddy. Qt would also click a button buddy, which a label's
    // shortcut must never do, so a label followed by a button, or by nothing,
    // is its own buddy: its mark is hidden and its shortcut does nothing.
    const auto takesFocus = [](ControlKind kind) {
        return kind != ControlKind::Static && kind != ControlKind::Picture && kind != ControlKind::Frame &&
               kind != ControlKind::GroupBox;
    };
    const auto isButton = [](ControlKind kind) {
        return kind == ControlKind::PushButton || kind == ControlKind::CheckBox ||
               kind == ControlKind::RadioButton;
    };
    for (std::size_t i = 0; i < built.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(built[i]);
        if (label == nullptr || template_.controls[i].kind != ControlKind::Static) {
            continue;
        }
        // The first later control that can take the focus decides, and the search stops there.
        // Label, frame, combo: the frame is skipped and the combo becomes the buddy. Label, check
        // box, edit: the check box ends the search and the label stays its own buddy.
        QWidget* target = label;
        for (std::size_t next = i + 1; next < built.size(); ++next) {
            const ControlKind kind = template_.controls[next].kind;
            if (takesFocus(kind)) {
                target = isButton(kind) ? label : built[next];
                break;
            }
        }
        label->setBuddy(target);
    }
}

// Connects a control to the handler for its kind; the id is captured by value and the dialog is
// the receiver, so a connection ends with either side. Edits and sliders also get the event
// filter, because loss of focus, Enter and the end of a scroll have no signal used here. Kinds not
// named below, such as labels and group boxes, stay unwired.
void CDialog::WireControl(QWidget* widget, const ControlTemplate& control)
{
    const int id = control.id;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id, 0); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->installEventFilter(this);
        // textChanged also fires when the program sets a different text, so SetDlgItemText on an
        // edit leads to EN_CHANGE before it returns. A handler that writes to its own edit has to
        // expect being called again.
        connect(edit, &QLineEdit::textChanged, this, [this, id] { OnControlNotify(id, EN_CHANGE); });
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
        text->installEventFilter(this);
        connect(text, &QPlainTextEdit::textChanged, this, [this, id] { OnControlNotify(id, EN_CHANGE); });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Only the operator's choice notifies; selecting by program is silent.
        connect(combo, &QComboBox::activated, this, [this, id] { OnControlNotify(id, CBN_SELCHANGE); });
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        connect(list, &QListWidget::itemSelectionChanged, this,
                [this, id] { OnControlNotify(id, LBN_SELCHANGE); });
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        connect(tabs, &QTabBar::currentChanged, this, [this, id] { OnControlNotify(id, TCN_SELCHANGE); });
    } else if (auto* arrows = qobject_cast<ArrowScrollBar*>(widget)) {
        arrows->installEventFilter(this);
        connect(arrows, &QAbstractSlider::actionTriggered, this,
                [this, id, arrows](int action) { OnVScroll(ScrollCodeOf(action), arrows->ScrollPos(), id); });
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
        slider->installEventFilter(this);
        connect(slider, &QAbstractSlider::actionTriggered, this, [this, id, slider](int action) {
            // actionTriggered comes before value() is updated, while sliderPosition() already
            // holds the new place. With the value at 10 and a single step of 1, a step up reads 11
            // here, where value() would still give 10.
            const int pos = slider->sliderPosition();
            if (slider->orientation() == Qt::Horizontal) {
                OnHScroll(ScrollCodeOf(action), pos, id);
            } else {
                OnVScroll(ScrollCodeOf(action), pos, id);
            }
        });
    }
}

// Starts the dialog modeless and returns at once. A dialog that was already initialised, by Create
// or by DoModal, is left as it is and false comes back.
bool CDialog::Create(QWidget* parent)
{
    AssertGuiThread();
    if (initialised_) {
        return false;
    }
    Build();
    if (IsChild()) {
        auto* holder = qobject_cast<CDialog*>(parent);
        // A page goes into the client area of the dialog that holds it, not onto its window, so it
        // sits below a menu bar and moves with the client area.
        setParent(holder != nullptr ? holder->Client() : parent, Qt::Widget);
        // setParent puts a widget at 0,0 of its new parent, so the template position that Build
        // applied has to be set again.
        move(MapDialogRect(QRect(template_.x, template_.y, 0, 0)).topLeft());
    } else if (parent != nullptr && parent != parentWidget()) {
        // The flags are passed along because setParent without them resets the window flags, and
        // the frame chosen in the constructor would be lost.
        setParent(parent, windowFlags());
    }
    // Set before OnInitDialog, so a Create called from inside it returns false instead of starting
    // a second round.
    initialised_ = true;
    OnInitDialog();
    if (!IsChild()) {
        // The limits are taken after OnInitDialog, so a size or a menu bar that it sets counts as
        // the window's starting size. A resizable window may grow from there but not shrink below
        // it.
        if (template_.style & DS_RESIZABLE) {
            setMinimumSize(size());
        } else {
            setFixedSize(size());
        }
    }
    if (!IsChild() && (template_.style & DS_CENTER)) {
        CenterWindow();
    }
    if (template_.style & DS_VISIBLE) {
        show();
    }
    return true;
}

// Centres over the parent's window or, without a parent, on the usable screen area. Over a window
// of 1000 by 800 at 100,100 the centre is 599,499; a dialog of 400 by 300 has its own at 199,149,
// so it moves to 400,350. Without a valid area it stays where it is.
void CDialog::CenterWindow()
{
    AssertGuiThread();
    if (IsChild()) {
        return;
    }
    const QWidget* over = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QRect area =
        over != nullptr ? over->geometry() : (screen() != nullptr ? screen()->availableGeometry() : QRect());
    if (area.isValid()) {
        move(area.center() - rect().center());
    }
}

// Runs the dialog until it is answered and returns the result given to EndDialog. Build works only
// the first time, but OnInitDialog runs at each call, so a dialog shown again keeps its widgets
// and their contents unless OnInitDialog sets them anew.
int CDialog::DoModal()
{
    AssertGuiThread();
    Build();
    initialised_ = true;
    OnInitDialog();
    if (template_.style & DS_RESIZABLE) {
        setMinimumSize(size());
    } else {
        setFixedSize(size());
    }
    if (template_.style & DS_CENTER) {
        CenterWindow();
    }
    if (this == ProgramMainWindow()) {
        // The main window's loop is the program's working life: it blocks no
        // window, and the depth magnifier, a window of its own, stays usable.
        setWindowModality(Qt::WindowModal);
    } else {
        // Whatever parent it was given, a dialog holds the whole program
        // until it is answered: no menu command, no button of the probe-control
        // bar and no second dialog may run under it.
        PrepareApplicationModal(*this);
    }
    // Tells EndDialog that there is a loop to leave; it is true only around exec.
    running_modal_ = true;
    AnswerCursor cursor;
    const int result = exec();
    running_modal_ = false;
    HideOwnedWindows(*this);
    return result;
}

void CDialog::EndDialog(int result)
{
    AssertGuiThread();
    if (running_modal_) {
        done(result);
        return;
    }
    // Without a modal loop, ending means storing the result and hiding. The object stays alive and
    // its controls can still be read.
    setResult(result);
    hide();
}

QWidget* CDialog::GetDlgItem(int id) const
{
    AssertGuiThread();
    // 0 is what ControlId gives for a widget without an id, so a search for it would match the
    // first such child.
    if (id == 0) {
        return nullptr;
    }
    // What a search found, a control or none, holds while no control's id
    // changed (every control is given its id as it joins a dialog, and one
    // replaced by a drawn control gives its id up) and the control is still a
    // child here.
    if (foundItemsAt_ != ControlIdChanges()) {
        foundItems_.clear();
        foundItemsAt_ = ControlIdChanges();
    }
    if (const auto found = foundItems_.find(id); found != foundItems_.end()) {
        if (found->second.absent) {
            return nullptr;
        }
        // A remembered control that has left the client area is not returned; the search below
        // then replaces its entry.
        if (found->second.control && found->second.control->parentWidget() == client_) {
            return found->second.control;
        }
    }
    // Only direct children count, so the controls of a page inside this dialog are not found from
    // here but through the page itself. If two children share an id, the first in child order is
    // the one returned.
    for (QWidget* child : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (ControlId(child) == id) {
            foundItems_[id] = {child, false};
            return child;
        }
    }
    // A miss is remembered too, so asking again for an absent id costs no search until some
    // control's id changes.
    foundItems_[id] = {nullptr, true};
    return nullptr;
}

// Reads the text whatever the kind of control. An id that is missing or belongs to a control
// without text gives an empty string, just as an empty control does.
std::string CDialog::GetDlgItemText(int id) const
{
    AssertGuiThread();
    const QWidget* widget = GetDlgItem(id);
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return ToCodePage(edit->text());
    }
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) {
        return FromWidgetLines(text->toPlainText());
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return ToCodePage(label->text());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return ToCodePage(button->text());
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        return ToCodePage(group->title());
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return ToCodePage(combo->currentText());
    }
    return {};
}

bool CDialog::SetDlgItemText(int id, const std::string& value)
{
    AssertGuiThread();
    QWidget* widget = GetDlgItem(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(FromCodePage(value));
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
        text->setPlainText(ToWidgetLines(value));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(FromProgramText(value));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(FromCodePage(value));
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(FromCodePage(value));
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The text of a combo that is not editable is its selected entry, so it can be changed
        // only by selecting.
        if (!combo->isEditable()) {
            return false;
        }
        combo->setEditText(FromCodePage(value));
    } else {
        return false;
    }
    return true;
}

bool CDialog::EnableDlgItem(int id, bool enable)
{
    AssertGuiThread();
    QWidget* widget = GetDlgItem(id);
    if (widget == nullptr) {
        return false;
    }
    widget->setEnabled(enable);
    return true;
}

bool CDialog::IsDlgItemEnabled(int id) const
{
    AssertGuiThread();
    const QWidget* widget = GetDlgItem(id);
    return widget != nullptr && widget->isEnabled();
}

bool CDialog::ShowDlgItem(int id, bool show)
{
    AssertGuiThread();
    QWidget* widget = GetDlgItem(id);
    if (widget == nullptr) {
        return false;
    }
    widget->setVisible(show);
    return true;
}

bool CDialog::IsDlgItemVisible(int id) const
{
    AssertGuiThread();
    const QWidget* widget = GetDlgItem(id);
    // isHidden, not isVisible: a control of a dialog that is not on screen yet counts as visible
    // unless it was hidden itself.
    return widget != nullptr && !widget->isHidden();
}

// Sets a check state from the program. setChecked emits toggled but not clicked, so no OnCommand
// follows. Any state other than BST_CHECKED clears the button, and a missing or uncheckable one
// gives false.
bool CDialog::CheckDlgButton(int id, int state)
{
    AssertGuiThread();
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
    if (button == nullptr || !button->isCheckable()) {
        return false;
    }
    // An exclusive group refuses to clear its checked button by itself.
    QButtonGroup* group = button->group();
    const bool exclusive = group != nullptr && group->exclusive();
    if (exclusive) {
        group->setExclusive(false);
    }
    // With exclusivity off the group no longer clears the others, so checking one does it by hand:
    // with A checked, checking B clears A and sets B. Clearing touches just the one button and may
    // leave the group with no choice at all.
    if (state == BST_CHECKED && group != nullptr) {
        for (QAbstractButton* other : group->buttons()) {
            other->setChecked(other == button);
        }
    } else {
        button->setChecked(state == BST_CHECKED);
    }
    if (exclusive) {
        group->setExclusive(true);
    }
    return true;
}

int CDialog::IsDlgButtonChecked(int id) const
{
    AssertGuiThread();
    const auto* button = qobject_cast<const QAbstractButton*>(GetDlgItem(id));
    return button != nullptr && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Clears the ids first to last except the chosen one, then checks that one. This also works across
// separate button groups, and ids in the range without a checkable button are passed over; only
// the chosen id decides the result.
bool CDialog::CheckRadioButton(int first, int last, int id)
{
    AssertGuiThread();
    for (int other = first; other <= last; ++other) {
        if (other != id) {
            CheckDlgButton(other, BST_UNCHECKED);
        }
    }
    return CheckDlgButton(id, BST_CHECKED);
}

bool CDialog::GotoDlgCtrl(int id)
{
    AssertGuiThread();
    QWidget* widget = GetDlgItem(id);
    if (widget == nullptr) {
        return false;
    }
    widget->setFocus(Qt::TabFocusReason);
    // The whole text is selected, so that typing replaces it.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->selectAll();
    }
    return true;
}

int CDialog::GetFocusId() const
{
    AssertGuiThread();
    // The window remembers its focused control even while it is not active.
    for (QWidget* widget = window()->focusWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (widget->parentWidget() == client_) {
            return ControlId(widget);
        }
        if (widget == this) {
            break;
        }
    }
    return 0;
}

unsigned CDialog::SetTimer(unsigned id, unsigned periodMs, TimerMode mode)
{
    return timers_->Set(id, periodMs, mode);
}

bool CDialog::KillTimer(unsigned id)
{
    return timers_->Kill(id);
}

bool CDialog::IsTimerActive(unsigned id) const
{
    AssertGuiThread();
    return timers_->IsActive(id);
}

void CDialog::SetMenu(CMenu* menu)
{
    AssertGuiThread();
    // Remembered first, because the client area must keep its size while the window grows or
    // shrinks by the bar. A client area of 400 by 300 with a bar 20 high makes a window of 400 by
    // 320; SetMenu(nullptr) later brings it back to 400 by 300.
    const QSize clientSize = client_->size();
    if (menuBar_ != nullptr) {
        // The old bar may be the one whose item is running right now.
        menuBar_->hide();
        menuBar_->setParent(nullptr);
        menuBar_->deleteLater();
        menuBar_ = nullptr;
    }
    menu_ = menu;
    if (menu != nullptr && menu->MenuBar() != nullptr) {
        menu->SetCommandSink([this](int id) { OnCommand(id, 0); });
        menuBar_ = menu->TakeMenuBar();
        menuBar_->setParent(this);
        AddSystemMenuToBar();
        menuBar_->show();
    }
    const int barHeight = menuBar_ != nullptr ? menuBar_->sizeHint().height() : 0;
    if (minimumHeight() > 0 || maximumHeight() < QWIDGETSIZE_MAX) {
        // Fixed and minimum sizes follow the bar, the client area keeps its own.
        const bool fixed = minimumSize() == maximumSize();
        // Qt holds a resize within the limits, so they are lifted first and set again from the new
        // size.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        resize(clientSize.width(), clientSize.height() + barHeight);
        if (fixed) {
            setFixedSize(size());
        } else {
            setMinimumHeight(height());
        }
    } else {
        resize(clientSize.width(), clientSize.height() + barHeight);
    }
    // Called directly, since a resize to the size the window already has brings no resize event.
    PlaceBars();
}

// Where the window manager keeps the system menu for itself, the items the
// window added to its own would have no door: they follow the bar's items.
void CDialog::AddSystemMenuToBar()
{
    if (systemMenu_ == nullptr || systemMenu_->Popup() == nullptr || !WindowManagerOwnsSystemMenu()) {
        return;
    }
    // The bar gets the same action objects as the popup, so a changed text or enabled state shows
    // in both. Only items present now are added; those that join the system menu later are not
    // picked up by this pass.
    for (QAction* action : systemMenu_->Popup()->actions()) {
        if (!action->isSeparator()) {
            menuBar_->addAction(action);
        }
    }
}

// Made at the first request and owned by the dialog. Until someone asks, Alt+Space is left to the
// default handling and nothing is added to the bar.
CMenu* CDialog::GetSystemMenu()
{
    AssertGuiThread();
    if (systemMenu_ == nullptr) {
        systemMenu_ = new CMenu();
        systemMenu_->setParent(this);
        systemMenu_->CreatePopupMenu([this](int id) { OnSysCommand(id); });
    }
    return systemMenu_;
}

void CDialog::AddAnchor(int id, AnchorPoint topLeft, AnchorPoint bottomRight)
{
    AddAnchor(GetDlgItem(id), topLeft, bottomRight);
}

// Takes the control's present geometry and the present client size as the starting point for later
// resizes, so the control must already be in its place. Anchoring it again replaces the old entry
// and starts from where it is now. A null widget, as from an unknown id, is ignored.
void CDialog::AddAnchor(QWidget* widget, AnchorPoint topLeft, AnchorPoint bottomRight)
{
    AssertGuiThread();
    if (widget == nullptr) {
        return;
    }
    for (auto& anchor : anchors_) {
        if (anchor.widget == widget) {
            anchor = Anchor{widget, topLeft, bottomRight, widget->geometry(), client_->size()};
            return;
        }
    }
    anchors_.push_back(Anchor{widget, topLeft, bottomRight, widget->geometry(), client_->size()});
}

// Works from the recorded start, not from the last layout, so rounding does not add up over many
// resizes. Anchor values are percentages of the client area's growth: if it grows from 400 to 500
// wide, a control at 10 with width 80 and x anchors 0 and 100 keeps its left at 10, gets its right
// at 190 and is 180 wide. Anchors 100 and 100 move it to 110 with its width unchanged.
void CDialog::ApplyAnchors()
{
    const QSize client = client_->size();
    for (const auto& anchor : anchors_) {
        if (anchor.widget == nullptr) {
            continue;
        }
        const int dx = client.width() - anchor.clientAtStart.width();
        const int dy = client.height() - anchor.clientAtStart.height();
        const int left = anchor.start.left() + dx * anchor.topLeft.x / 100;
        const int top = anchor.start.top() + dy * anchor.topLeft.y / 100;
        // Left plus width rather than QRect::right(), which is one pixel less and would make the
        // control shrink.
        const int right = anchor.start.left() + anchor.start.width() + dx * anchor.bottomRight.x / 100;
        const int bottom = anchor.start.top() + anchor.start.height() + dy * anchor.bottomRight.y / 100;
        anchor.widget->setGeometry(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
    }
}

void CDialog::PlaceBars()
{
    const int barHeight = menuBar_ != nullptr ? menuBar_->sizeHint().height() : 0;
    if (menuBar_ != nullptr) {
        menuBar_->setGeometry(0, 0, width(), barHeight);
    }
    client_->setGeometry(0, barHeight, width(), std::max(height() - barHeight, 0));
}

// Clicks, menu commands, Enter without a button to press, Escape and the default OnClose all
// arrive here, so OK and Cancel end the dialog the same way however they were given. Other ids are
// left alone.
void CDialog::OnCommand(int id, std::intptr_t)
{
    if (id == IDOK) {
        OnOK();
    } else if (id == IDCANCEL) {
        OnCancel();
    }
}

bool CDialog::OnInitDialog()
{
    return true;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnClose()
{
    OnCommand(IDCANCEL, 0);
}

void CDialog::OnControlNotify(int, int) {}

// Hands on only the code; a window that needs the rest of the notification must handle it here.
void CDialog::OnNotify(int id, const ControlNotification& notification)
{
    OnControlNotify(id, notification.code);
}
void CDialog::OnVScroll(int, int, int) {}
void CDialog::OnHScroll(int, int, int) {}
void CDialog::OnTimer(unsigned) {}
void CDialog::OnSysCommand(int) {}
void CDialog::OnShowWindow(bool) {}
void CDialog::OnSize(int, int) {}

void CDialog::SendEndScroll(QAbstractSlider* slider, int id)
{
    auto* arrows = qobject_cast<ArrowScrollBar*>(slider);
    // The position is read as in WireControl, so the end code agrees with the scroll codes sent
    // before it.
    const int pos = arrows != nullptr ? arrows->ScrollPos() : slider->sliderPosition();
    if (slider->orientation() == Qt::Horizontal) {
        OnHScroll(SB_ENDSCROLL, pos, id);
    } else {
        OnVScroll(SB_ENDSCROLL, pos, id);
    }
}

void CDialog::HandleEnter()
{
    // A focused push button takes Enter for itself, as on the system.
    auto* focused = qobject_cast<QPushButton*>(window()->focusWidget());
    if (focused != nullptr && ControlId(focused) != 0 && focused->isEnabled()) {
        focused->click();
        return;
    }
    // The first button marked as default decides alone: if it is disabled or hidden, Enter does
    // nothing. IDOK is sent only when the template has no default button.
    for (const auto& control : template_.controls) {
        if (control.kind == ControlKind::PushButton && (control.style & CS_DEFAULT)) {
            auto* button = qobject_cast<QPushButton*>(GetDlgItem(control.id));
            if (button != nullptr && button->isEnabled() && button->isVisible()) {
                button->click();
            }
            return;
        }
    }
    OnCommand(IDOK, 0);
}

void CDialog::keyPressEvent(QKeyEvent* event)
{
    if (IsChild()) {
        // Keys that no control took belong to the window that holds the page.
        event->ignore();
        return;
    }
    // The Enter key of the number pad carries KeypadModifier, which is masked out here; with
    // Shift, Ctrl or Alt the key is not taken as Enter.
    if (IsEnterKey(event) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        HandleEnter();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        OnCommand(IDCANCEL, 0);
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::AltModifier && systemMenu_ != nullptr) {
        event->accept();
        systemMenu_->Popup()->popup(mapToGlobal(QPoint(0, 0)));
        return;
    }
    // QDialog's own handler is passed over, because it has its own answers to Enter and Escape
    // that do not go through OnCommand.
    QWidget::keyPressEvent(event);
}

void CDialog::closeEvent(QCloseEvent* event)
{
    // Closing is the window's own decision, as with Escape.
    event->ignore();
    OnClose();
}

void CDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The order matters: the anchors are worked out from the client size that PlaceBars sets, and
    // OnSize comes last so that it finds the anchored controls in their new places.
    PlaceBars();
    ApplyAnchors();
    OnSize(client_->width(), client_->height());
}

void CDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored, and are not reported as showing.
    if (!event->spontaneous()) {
        OnShowWindow(true);
    }
}

void CDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous()) {
        OnShowWindow(false);
    }
}

bool CDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    const int id = ControlId(widget);
    switch (event->type()) {
    case QEvent::FocusOut: {
        const auto* focus = static_cast<QFocusEvent*>(event);
        // Opening a popup, such as the edit's context menu, takes the focus only for a while and
        // does not count as leaving the edit.
        if (focus->reason() != Qt::PopupFocusReason && (qobject_cast<QLineEdit*>(widget) != nullptr ||
                                                        qobject_cast<QPlainTextEdit*>(widget) != nullptr)) {
            OnControlNotify(id, EN_KILLFOCUS);
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* lines = qobject_cast<QPlainTextEdit*>(widget);
        if (IsEnterKey(key) && lines != nullptr &&
            !(widget->property(kStyleProperty).toUInt() & CS_WANTRETURN)) {
            if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
                // Without want-return, Ctrl+Enter is how a new line is typed.
                if (!lines->isReadOnly()) {
                    QTextCursor cursor = lines->textCursor();
                    cursor.insertBlock();
                    lines->setTextCursor(cursor);
                }
                return true;
            }
            // Without want-return a multi-line edit leaves Enter to the window.
            QCoreApplication::sendEvent(this, event);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
            SendEndScroll(slider, id);
        }
        break;
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* slider = qobject_cast<QAbstractSlider*>(widget);
        // A held key sends auto-repeat releases as well; only the real one ends the scroll.
        if (slider != nullptr && !key->isAutoRepeat() &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_Left ||
             key->key() == Qt::Key_Right || key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)) {
            SendEndScroll(slider, id);
        }
        break;
    }
    default:
        break;
    }
    // Focus, mouse and slider events are only observed: they go on to the control, which still
    // handles them itself.
    return QDialog::eventFilter(watched, event);
}
