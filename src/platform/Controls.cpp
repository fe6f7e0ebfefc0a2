/*
 * Builds Qt widgets from dialog control templates and wraps them in classes with Win32-like calls.
 * CreateControl picks the builder from kControlKinds by the number of the kind, then sets id,
 * place and style. The id and the sorted flag travel on the widget itself as dynamic properties,
 * where ControlId and the Attach methods find them again. Each wrapper holds a pointer that is
 * null when Attach was given another kind of widget; its methods then do nothing or return an
 * error, zero or empty value. Content and selection changes made through the combo, list, slider
 * and tab wrappers block the widget's signals, so handlers do not take them for the operator's.
 */
#include "platform/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <cstddef>
#include <iterator>

#include "platform/ArrowScrollBar.h"
#include "platform/DrawingHelpers.h"
#include "platform/GuiThreadCheck.h"
#include "platform/TextCodec.h"

namespace {

// A widget that never got these properties reads as id 0 and as unsorted, because an invalid
// QVariant converts to 0 and false.
constexpr const char* kIdProperty = "zevControlId";
constexpr const char* kSortedProperty = "zevSorted";

// Gives the horizontal part only; the callers add the vertical one. CS_RIGHT wins if a style
// carries both flags.
Qt::Alignment TextAlignment(unsigned style)
{
    if (style & CS_RIGHT) {
        return Qt::AlignRight;
    }
    if (style & CS_CENTER) {
        return Qt::AlignHCenter;
    }
    return Qt::AlignLeft;
}

// Swallows key presses that would type anything but digits. It is made a child of the edit it
// watches and so ends with it. Only key presses are looked at: text set by the program or pasted
// with Ctrl+V gets through.
class DigitsOnlyTyping : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            // Key combinations may carry printable text too, so they are let through before the
            // text is looked at.
            const bool shortcut =
                (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
            if (!shortcut && !IsDigitsOrControl(key->text())) {
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Keys without text, such as the arrows, and control characters such as backspace pass; "7"
    // passes, "." and "-" do not. The comparison with '0' and '9' also refuses the digits of other
    // scripts, which QChar::isDigit would accept.
    static bool IsDigitsOrControl(const QString& text)
    {
        for (const QChar c : text) {
            if (c.isPrint() && (c < QLatin1Char('0') || c > QLatin1Char('9'))) {
                return false;
            }
        }
        return true;
    }
};

// The two branches give different widget classes. Alignment and the digit filter apply to the
// single-line edit only; CS_VSCROLL matters to the multi-line one only.
QWidget* BuildEdit(const ControlTemplate& control, const QString& text, QWidget* parent)
{
    if (control.style & CS_MULTILINE) {
        auto* edit = new QPlainTextEdit(text, parent);
        edit->setReadOnly(control.style & CS_READONLY);
        // Tab moves on to the next control, as in the single-line edit, instead of entering a tab
        // character.
        edit->setTabChangesFocus(true);
        if (!(control.style & CS_VSCROLL)) {
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        return edit;
    }
    auto* edit = new QLineEdit(text, parent);
    edit->setReadOnly(control.style & CS_READONLY);
    edit->setAlignment(TextAlignment(control.style) | Qt::AlignVCenter);
    if (control.style & CS_NUMBER) {
        // Only typed characters are filtered, not the field's text: the program
        // may put "12.500" there and the operator still edits it digit by digit.
        edit->installEventFilter(new DigitsOnlyTyping(edit));
    }
    return edit;
}

QWidget* BuildPushButton(const ControlTemplate&, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // The dialog decides what Enter does; a focused button must not take it.
    button->setAutoDefault(false);
    return button;
}

QWidget* BuildCheckBox(const ControlTemplate&, const QString& text, QWidget* parent)
{
    return new QCheckBox(text, parent);
}

QWidget* BuildRadioButton(const ControlTemplate&, const QString& text, QWidget* parent)
{
    auto* radio = new QRadioButton(text, parent);
    // Qt's own exclusion spans all radio buttons of one parent, so separate groups in one dialog
    // would clear each other. Without it, checking one button leaves the others as they are, and
    // clearing them is up to the code that uses them.
    radio->setAutoExclusive(false);
    return radio;
}

QWidget* BuildGroupBox(const ControlTemplate&, const QString& text, QWidget* parent)
{
    auto* group = new QGroupBox(text, parent);
    // A group box only frames its neighbours; clicks go to what it frames.
    group->setAttribute(Qt::WA_TransparentForMouseEvents);
    return group;
}

QWidget* BuildStatic(const ControlTemplate& control, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // By default QLabel guesses the format, and a text that looks like markup would be shown as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(TextAlignment(control.style) | Qt::AlignTop);
    if (control.style & CS_SUNKEN) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    return label;
}

QWidget* BuildPicture(const ControlTemplate&, const QString&, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // The pixmap is stretched to the control's rectangle, whatever its own proportions.
    label->setScaledContents(true);
    return label;
}

QWidget* BuildFrame(const ControlTemplate&, const QString&, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    return frame;
}

QWidget* BuildComboBox(const ControlTemplate& control, const QString&, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(!(control.style & CS_DROPDOWNLIST));
    // Text typed into an editable box stays in its edit part; Enter does not add it to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // The flag only records the style; the order itself is kept by CComboBox::AddString, which
    // reads it through Attach.
    combo->setProperty(kSortedProperty, (control.style & CS_SORTED) != 0);
    return combo;
}

QWidget* BuildListBox(const ControlTemplate& control, const QString&, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setProperty(kSortedProperty, (control.style & CS_SORTED) != 0);
    return list;
}

QWidget* BuildProgress(const ControlTemplate&, const QString&, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    // A new QProgressBar holds a value below its minimum; this makes CProgressCtrl::GetPos start
    // at 0.
    bar->setValue(0);
    return bar;
}

QWidget* BuildTrackbar(const ControlTemplate& control, const QString&, QWidget* parent)
{
    return new QSlider((control.style & CS_HORIZONTAL) ? Qt::Horizontal : Qt::Vertical, parent);
}

QWidget* BuildTab(const ControlTemplate&, const QString&, QWidget* parent)
{
    auto* tabs = new QTabBar(parent);
    tabs->setDrawBase(false);
    tabs->setExpanding(false);
    return tabs;
}

QWidget* BuildScrollBar(const ControlTemplate& control, const QString&, QWidget* parent)
{
    auto* bar = new ArrowScrollBar(parent);
    // The arrows' range is their own id, so one handler tells them apart.
    bar->SetScrollRange(control.id, control.id);
    return bar;
}

// One control kind with its builder and focus rule. CreateControl finds a row by position and does
// not look at its kind, which serves the compile-time check below.
struct ControlKindRow
{
    ControlKind kind;
    QWidget* (*build)(const ControlTemplate& control, const QString& text, QWidget* parent);
    // The focus a control of this kind takes without a tab stop; a tab stop
    // always gives it the strong focus.
    Qt::FocusPolicy focusWithoutTabStop;
};

// Scroll bars never take the focus, not even by a click: the arrows beside an
// edit leave the focus (and the kill-focus commit) with the edit.
constexpr ControlKindRow kControlKinds[] = {
    {ControlKind::PushButton, BuildPushButton, Qt::ClickFocus},
    {ControlKind::CheckBox, BuildCheckBox, Qt::ClickFocus},
    {ControlKind::RadioButton, BuildRadioButton, Qt::ClickFocus},
    {ControlKind::GroupBox, BuildGroupBox, Qt::NoFocus},
    {ControlKind::Edit, BuildEdit, Qt::StrongFocus},
    {ControlKind::Static, BuildStatic, Qt::NoFocus},
    {ControlKind::Picture, BuildPicture, Qt::NoFocus},
    {ControlKind::Frame, BuildFrame, Qt::NoFocus},
    {ControlKind::ComboBox, BuildComboBox, Qt::StrongFocus},
    {ControlKind::ListBox, BuildListBox, Qt::StrongFocus},
    {ControlKind::Progress, BuildProgress, Qt::ClickFocus},
    {ControlKind::Trackbar, BuildTrackbar, Qt::ClickFocus},
    {ControlKind::Tab, BuildTab, Qt::ClickFocus},
    {ControlKind::ScrollBar, BuildScrollBar, Qt::NoFocus},
};

// A row out of place would build the wrong widget, so row i must hold the kind numbered i. The
// count is tied to ScrollBar: the 14 rows require it to be number 13, and it must stay the last
// kind of the enumeration.
constexpr bool RowsFollowTheKinds()
{
    for (std::size_t i = 0; i < std::size(kControlKinds); ++i) {
        if (static_cast<std::size_t>(kControlKinds[i].kind) != i) {
            return false;
        }
    }
    return std::size(kControlKinds) == static_cast<std::size_t>(ControlKind::ScrollBar) + 1;
}
static_assert(RowsFollowTheKinds(), "one row per control kind, in the order of ControlKind");

void PlaceControl(QWidget* widget, const ControlTemplate& control, const QRect& pixels)
{
    QRect rect = pixels;
    if (control.kind == ControlKind::ComboBox) {
        // A combo's template height includes its drop-down list; the closed
        // box is as tall as its font needs.
        rect.setHeight(widget->sizeHint().height());
    }
    widget->setGeometry(rect);
}

void ApplyControlStyle(QWidget* widget, const ControlTemplate& control, const ControlKindRow& row)
{
    widget->setEnabled(!(control.style & CS_DISABLED));
    widget->setFocusPolicy((control.style & CS_TABSTOP) ? Qt::StrongFocus : row.focusWithoutTabStop);
    // Showing a child of a parent that is still hidden only marks it to appear with the parent;
    // one hidden here stays hidden when the dialog is shown.
    widget->setVisible(!(control.style & CS_HIDDEN));
}

// Sorted lists keep case-insensitive order, as the system's list controls do.
template <typename TextAt> int SortedPosition(int count, const QString& text, TextAt textAt)
{
    // Finds the first entry that sorts after the text, so a duplicate goes behind its equals:
    // "BETA" added to "Alpha", "beta", "Gamma" passes the first two and gets index 2. An empty
    // list gives 0. The entries must already be in order, since the search stops at the first
    // greater one.
    int index = 0;
    while (index < count && QString::compare(textAt(index), text, Qt::CaseInsensitive) <= 0) {
        ++index;
    }
    return index;
}

} // namespace

// A null widget and a widget without an id both give 0, so 0 cannot serve to tell one control from
// another.
int ControlId(const QWidget* widget)
{
    return widget == nullptr ? 0 : widget->property(kIdProperty).toInt();
}

namespace {
// Grows with every SetControlId call, even one that sets the id a widget already has, so an equal
// count means that no id was assigned in between. It is a plain integer: ids must be set and the
// count read on the same thread.
std::uint64_t controlIdChanges = 0;
} // namespace

void SetControlId(QWidget* widget, int id)
{
    ++controlIdChanges;
    widget->setProperty(kIdProperty, id);
}

std::uint64_t ControlIdChanges()
{
    return controlIdChanges;
}

QWidget* CreateControl(const ControlTemplate& control, const QRect& pixels, QWidget* parent)
{
    AssertGuiThread();
    // The kind indexes the table directly, and this check is gone from builds without Qt's
    // assertions, so templates must hold a valid kind.
    Q_ASSERT(static_cast<std::size_t>(control.kind) < std::size(kControlKinds));
    const ControlKindRow& row = kControlKinds[static_cast<std::size_t>(control.kind)];
    QWidget* widget = row.build(control, FromCodePage(control.text), parent);
    SetControlId(widget, control.id);
    PlaceControl(widget, control, pixels);
    // The style comes last because it may show the widget, which by then has its id and its place.
    ApplyControlStyle(widget, control, row);
    return widget;
}

// ---- CComboBox

void CComboBox::Attach(QWidget* widget)
{
    AssertGuiThread();
    combo_ = qobject_cast<QComboBox*>(widget);
    // Read once here; a sorted property set after Attach has no effect on this wrapper.
    sorted_ = combo_ != nullptr && combo_->property(kSortedProperty).toBool();
}

// Returns where the item went. In a sorted box that may be ahead of earlier items, so item data
// must be set with the returned index, and indexes kept from before may have shifted.
int CComboBox::AddString(const std::string& text)
{
    AssertGuiThread();
    if (combo_ == nullptr) {
        return CB_ERR;
    }
    const QString item = FromCodePage(text);
    const int index =
        sorted_ ? SortedPosition(combo_->count(), item, [this](int i) { return combo_->itemText(i); })
                : combo_->count();
    const QSignalBlocker quiet(combo_);
    combo_->insertItem(index, item);
    // Qt makes the first item put into an empty box the current one, and a count of 1 after the
    // insertion is just that case. On later insertions Qt keeps the current item and moves its
    // index along.
    if (combo_->count() == 1) {
        // A new item is never selected by itself.
        combo_->setCurrentIndex(-1);
    }
    return index;
}

// Puts the text where it is told, even in a sorted box, whose order the caller must then keep for
// later AddString calls. A negative index appends; one beyond the count is refused.
int CComboBox::InsertString(int index, const std::string& text)
{
    AssertGuiThread();
    if (combo_ == nullptr || index > combo_->count()) {
        return CB_ERR;
    }
    const QSignalBlocker quiet(combo_);
    const int at = index < 0 ? combo_->count() : index;
    const int selected = combo_->currentIndex();
    combo_->insertItem(at, FromCodePage(text));
    // Only a missing selection is restored, as Qt may have selected the new item. An existing one
    // stays as Qt moved it: with item 2 selected, an insertion at 0 makes it 3, and 3 is kept.
    combo_->setCurrentIndex(selected < 0 ? -1 : combo_->currentIndex());
    return at;
}

// Returns the number of items left, so 0 means that the last one was deleted, not a failure.
int CComboBox::DeleteString(int index)
{
    AssertGuiThread();
    if (combo_ == nullptr || index < 0 || index >= combo_->count()) {
        return CB_ERR;
    }
    const QSignalBlocker quiet(combo_);
    combo_->removeItem(index);
    return combo_->count();
}

void CComboBox::ResetContent()
{
    AssertGuiThread();
    if (combo_ != nullptr) {
        const QSignalBlocker quiet(combo_);
        combo_->clear();
        // Text typed by the operator is no item and can outlast clear(); a box without an edit
        // part ignores this call.
        combo_->setEditText(QString());
    }
}

int CComboBox::GetCount() const
{
    AssertGuiThread();
    return combo_ == nullptr ? 0 : combo_->count();
}

// Without a selection this passes on the -1 that Qt reports.
int CComboBox::GetCurSel() const
{
    AssertGuiThread();
    return combo_ == nullptr ? CB_ERR : combo_->currentIndex();
}

// An index out of range clears the selection and still returns CB_ERR, so a caller that passes -1
// to deselect must not take the result for a failure.
int CComboBox::SetCurSel(int index)
{
    AssertGuiThread();
    if (combo_ == nullptr) {
        return CB_ERR;
    }
    const QSignalBlocker quiet(combo_);
    if (index < 0 || index >= combo_->count()) {
        combo_->setCurrentIndex(-1);
        return CB_ERR;
    }
    combo_->setCurrentIndex(index);
    return index;
}

std::string CComboBox::GetLBText(int index) const
{
    AssertGuiThread();
    if (combo_ == nullptr || index < 0 || index >= combo_->count()) {
        return {};
    }
    return ToCodePage(combo_->itemText(index));
}

bool CComboBox::SetItemData(int index, std::intptr_t data)
{
    AssertGuiThread();
    if (combo_ == nullptr || index < 0 || index >= combo_->count()) {
        return false;
    }
    combo_->setItemData(index, QVariant::fromValue<qlonglong>(data));
    return true;
}

// An item that was never given data reads as 0. Data equal to CB_ERR cannot be told from a bad
// index.
std::intptr_t CComboBox::GetItemData(int index) const
{
    AssertGuiThread();
    if (combo_ == nullptr || index < 0 || index >= combo_->count()) {
        return CB_ERR;
    }
    return static_cast<std::intptr_t>(combo_->itemData(index).toLongLong());
}

// Compares whole texts without regard to case and returns the first match: "com1" finds "COM1" but
// not "COM10".
int CComboBox::FindStringExact(const std::string& text) const
{
    AssertGuiThread();
    if (combo_ == nullptr) {
        return CB_ERR;
    }
    const QString wanted = FromCodePage(text);
    for (int i = 0; i < combo_->count(); ++i) {
        if (QString::compare(combo_->itemText(i), wanted, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return CB_ERR;
}

void CComboBox::EnableWindow(bool enable)
{
    AssertGuiThread();
    if (combo_ != nullptr) {
        combo_->setEnabled(enable);
    }
}

// ---- CListBox

void CListBox::Attach(QWidget* widget)
{
    AssertGuiThread();
    list_ = qobject_cast<QListWidget*>(widget);
    sorted_ = list_ != nullptr && list_->property(kSortedProperty).toBool();
}

// Follows the same ordering rule as the combo box, so here too the returned index is the one to
// use for SetItemData.
int CListBox::AddString(const std::string& text)
{
    AssertGuiThread();
    if (list_ == nullptr) {
        return LB_ERR;
    }
    const QString item = FromCodePage(text);
    const int index =
        sorted_ ? SortedPosition(list_->count(), item, [this](int i) { return list_->item(i)->text(); })
                : list_->count();
    const QSignalBlocker quiet(list_);
    list_->insertItem(index, item);
    return index;
}

int CListBox::DeleteString(int index)
{
    AssertGuiThread();
    if (list_ == nullptr || index < 0 || index >= list_->count()) {
        return LB_ERR;
    }
    const QSignalBlocker quiet(list_);
    // takeItem hands the item over to the caller, so without the delete it would leak.
    delete list_->takeItem(index);
    return list_->count();
}

void CListBox::ResetContent()
{
    AssertGuiThread();
    if (list_ != nullptr) {
        const QSignalBlocker quiet(list_);
        list_->clear();
    }
}

int CListBox::GetCount() const
{
    AssertGuiThread();
    return list_ == nullptr ? 0 : list_->count();
}

int CListBox::GetCurSel() const
{
    AssertGuiThread();
    if (list_ == nullptr) {
        return LB_ERR;
    }
    // Asks for the selected items, not the current row: Qt keeps a current row after
    // clearSelection, and SetCurSel(-1) would otherwise seem to have done nothing.
    const auto selected = list_->selectedItems();
    return selected.isEmpty() ? LB_ERR : list_->row(selected.front());
}

int CListBox::SetCurSel(int index)
{
    AssertGuiThread();
    if (list_ == nullptr) {
        return LB_ERR;
    }
    const QSignalBlocker quiet(list_);
    if (index < 0 || index >= list_->count()) {
        list_->clearSelection();
        return LB_ERR;
    }
    // In the single-selection mode a QListWidget starts with, making a row current also selects
    // it, which is what GetCurSel looks for.
    list_->setCurrentRow(index);
    return index;
}

// A bad index and an item without text both give an empty string; GetCount tells them apart.
std::string CListBox::GetText(int index) const
{
    AssertGuiThread();
    if (list_ == nullptr || index < 0 || index >= list_->count()) {
        return {};
    }
    return ToCodePage(list_->item(index)->text());
}

bool CListBox::SetItemData(int index, std::intptr_t data)
{
    AssertGuiThread();
    if (list_ == nullptr || index < 0 || index >= list_->count()) {
        return false;
    }
    list_->item(index)->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(data));
    return true;
}

// As with the combo box, an item without data reads as 0.
std::intptr_t CListBox::GetItemData(int index) const
{
    AssertGuiThread();
    if (list_ == nullptr || index < 0 || index >= list_->count()) {
        return LB_ERR;
    }
    return static_cast<std::intptr_t>(list_->item(index)->data(Qt::UserRole).toLongLong());
}

// ---- CProgressCtrl

void CProgressCtrl::Attach(QWidget* widget)
{
    AssertGuiThread();
    bar_ = qobject_cast<QProgressBar*>(widget);
}

void CProgressCtrl::SetRange(int lower, int upper)
{
    AssertGuiThread();
    if (bar_ != nullptr) {
        bar_->setRange(lower, upper);
    }
}

// QProgressBar ignores a value outside its range instead of clamping it: with 0 to 100, a position
// of 150 leaves the bar where it was. The range must therefore be set first.
void CProgressCtrl::SetPos(int pos)
{
    AssertGuiThread();
    if (bar_ != nullptr) {
        bar_->setValue(pos);
    }
}

int CProgressCtrl::GetPos() const
{
    AssertGuiThread();
    return bar_ == nullptr ? 0 : bar_->value();
}

void CProgressCtrl::SetBarColor(std::uint32_t color)
{
    AssertGuiThread();
    if (bar_ != nullptr) {
        // Changes a copy of the bar's palette, so its other colours stay; the colour shows in
        // widget styles that paint the filled part with Highlight.
        QPalette palette = bar_->palette();
        palette.setColor(QPalette::Highlight, ColorFromRef(color));
        bar_->setPalette(palette);
    }
}

// ---- CSliderCtrl

void CSliderCtrl::Attach(QWidget* widget)
{
    AssertGuiThread();
    slider_ = qobject_cast<QSlider*>(widget);
}

// Qt moves a position that lies outside the new range to its nearer end; with signals blocked, no
// handler hears of that move, and GetPos gives the new value.
void CSliderCtrl::SetRange(int minimum, int maximum)
{
    AssertGuiThread();
    if (slider_ != nullptr) {
        const QSignalBlocker quiet(slider_);
        slider_->setRange(minimum, maximum);
    }
}

// Unlike the progress bar, the slider clamps: with a range of 0 to 10, a position of 15 becomes
// 10.
void CSliderCtrl::SetPos(int pos)
{
    AssertGuiThread();
    if (slider_ != nullptr) {
        const QSignalBlocker quiet(slider_);
        slider_->setValue(pos);
    }
}

int CSliderCtrl::GetPos() const
{
    AssertGuiThread();
    return slider_ == nullptr ? 0 : slider_->value();
}

// ---- CTabCtrl

void CTabCtrl::Attach(QWidget* widget)
{
    AssertGuiThread();
    tabs_ = qobject_cast<QTabBar*>(widget);
}

int CTabCtrl::InsertItem(int index, const std::string& text)
{
    AssertGuiThread();
    if (tabs_ == nullptr) {
        return -1;
    }
    // Qt makes the first tab of an empty bar current and would signal it as a change of page.
    const QSignalBlocker quiet(tabs_);
    return tabs_->insertTab(index, FromCodePage(text));
}

// When the current tab is removed, Qt makes another one current, silently here, so the caller must
// bring the shown page into line.
bool CTabCtrl::DeleteItem(int index)
{
    AssertGuiThread();
    if (tabs_ == nullptr || index < 0 || index >= tabs_->count()) {
        return false;
    }
    const QSignalBlocker quiet(tabs_);
    tabs_->removeTab(index);
    return true;
}

int CTabCtrl::GetItemCount() const
{
    AssertGuiThread();
    return tabs_ == nullptr ? 0 : tabs_->count();
}

int CTabCtrl::GetCurSel() const
{
    AssertGuiThread();
    return tabs_ == nullptr ? -1 : tabs_->currentIndex();
}

// Returns the tab that was current before, not the new one; -1 can also mean that there was none.
// Unlike the list wrappers, a bad index leaves the selection as it is.
int CTabCtrl::SetCurSel(int index)
{
    AssertGuiThread();
    if (tabs_ == nullptr || index < 0 || index >= tabs_->count()) {
        return -1;
    }
    const int previous = tabs_->currentIndex();
    const QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(index);
    return previous;
}

// ---- CScrollBar

void CScrollBar::Attach(QWidget* widget)
{
    AssertGuiThread();
    // Only an ArrowScrollBar is accepted; a plain QScrollBar leaves the wrapper empty.
    bar_ = qobject_cast<ArrowScrollBar*>(widget);
}

void CScrollBar::SetScrollRange(int minimum, int maximum)
{
    AssertGuiThread();
    if (bar_ != nullptr) {
        bar_->SetScrollRange(minimum, maximum);
    }
}

// The position is clamped to the range the program gave, so for arrows with a single position it
// is their id even while the bar stands one step off.
int CScrollBar::GetScrollPos() const
{
    AssertGuiThread();
    return bar_ == nullptr ? 0 : bar_->ScrollPos();
}

void CScrollBar::EnableWindow(bool enable)
{
    AssertGuiThread();
    if (bar_ != nullptr) {
        bar_->setEnabled(enable);
    }
}

// ---- CButton

void CButton::Attach(QWidget* widget)
{
    AssertGuiThread();
    // The common base class lets one wrapper serve push buttons, check boxes and radio buttons.
    button_ = qobject_cast<QAbstractButton*>(widget);
}

// A state other than BST_CHECKED unchecks, and plain push buttons are left alone. Signals are not
// blocked here: a change emits toggled, though not clicked.
void CButton::SetCheck(int state)
{
    AssertGuiThread();
    if (button_ != nullptr && button_->isCheckable()) {
        button_->setChecked(state == BST_CHECKED);
    }
}

int CButton::GetCheck() const
{
    AssertGuiThread();
    return button_ != nullptr && button_->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetIcon(const QIcon& icon)
{
    AssertGuiThread();
    // The same icon again would still repaint the button.
    if (button_ != nullptr && button_->icon().cacheKey() != icon.cacheKey()) {
        // Copies of a QIcon share their cache key, but one loaded anew from the same image gets
        // another, so the comparison helps only callers that keep their icons.
        button_->setIcon(icon);
    }
}

void CButton::EnableWindow(bool enable)
{
    AssertGuiThread();
    if (button_ != nullptr) {
        button_->setEnabled(enable);
    }
}

// Also false while a parent of the button is disabled, whatever EnableWindow set on the button
// itself.
bool CButton::IsWindowEnabled() const
{
    AssertGuiThread();
    return button_ != nullptr && button_->isEnabled();
}

// Does nothing for a widget that is no QLabel. A null pixmap clears the picture; on a label that
// shows none the keys are equal and the call is skipped.
void SetPicture(QWidget* pictureStatic, const QPixmap& picture)
{
    AssertGuiThread();
    auto* label = qobject_cast<QLabel*>(pictureStatic);
    // The same picture again would still repaint the static.
    if (label != nullptr && label->pixmap().cacheKey() != picture.cacheKey()) {
        label->setPixmap(picture);
    }
}
