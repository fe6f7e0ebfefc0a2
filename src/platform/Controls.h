#pragma once
#include <QRect>
#include <QString>
#include <cstdint>
#include <string>

#include "platform/DialogTemplate.h"

class QWidget;
class QFont;
class QComboBox;
class QListWidget;
class QProgressBar;
class QSlider;
class QTabBar;
class ArrowScrollBar;
class QAbstractButton;
class QIcon;
class QPixmap;

// Notification codes that controls send to their dialog besides clicks.
enum NotifyCode : int
{
    EN_CHANGE = 0x0300,
    EN_KILLFOCUS = 0x0200,
    CBN_SELCHANGE = 1,
    LBN_SELCHANGE = 1001, // kept apart from the combo's code: one handler may see both
    TCN_SELCHANGE = -551,
};

// Scroll codes of the arrows and of trackbars.
enum ScrollCode : int
{
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_ENDSCROLL = 8,
};

// Window style bits of controls that the program creates itself.
constexpr unsigned WS_VISIBLE = 0x10000000;
constexpr unsigned WS_CHILD = 0x40000000;

// Check states of check boxes and radio buttons.
enum CheckState : int
{
    BST_UNCHECKED = 0,
    BST_CHECKED = 1
};

// Combo and list results.
constexpr int CB_ERR = -1;
constexpr int LB_ERR = -1;

// The control id a widget was built with, or 0.
int ControlId(const QWidget* widget);
void SetControlId(QWidget* widget, int id);
// Grows at every SetControlId: what was found by id before a change may no
// longer hold after it. GUI thread only.
std::uint64_t ControlIdChanges();

// Builds the widget of one template control as a child of `parent`, placed at
// `pixels`, without any notification wiring.
QWidget* CreateControl(const ControlTemplate& control, const QRect& pixels, QWidget* parent);

// Thin views on the built widgets, named and used like the controls the
// windows were written for. A view on a missing or wrong widget does nothing.
class CComboBox
{
public:
    CComboBox() = default;
    explicit CComboBox(QWidget* widget) { Attach(widget); }
    void Attach(QWidget* widget);
    bool IsAttached() const { return combo_ != nullptr; }

    // A sorted combo inserts in case-insensitive order; returns the index.
    int AddString(const std::string& text);
    int InsertString(int index, const std::string& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    // -1 clears the selection. Returns CB_ERR for an index out of range.
    int SetCurSel(int index);
    std::string GetLBText(int index) const;
    bool SetItemData(int index, std::intptr_t data);
    std::intptr_t GetItemData(int index) const;
    int FindStringExact(const std::string& text) const;
    void EnableWindow(bool enable);

private:
    QComboBox* combo_ = nullptr;
    bool sorted_ = false;
};

class CListBox
{
public:
    CListBox() = default;
    explicit CListBox(QWidget* widget) { Attach(widget); }
    void Attach(QWidget* widget);
    int AddString(const std::string& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    std::string GetText(int index) const;
    bool SetItemData(int index, std::intptr_t data);
    std::intptr_t GetItemData(int index) const;

private:
    QListWidget* list_ = nullptr;
    bool sorted_ = false;
};

class CProgressCtrl
{
public:
    CProgressCtrl() = default;
    explicit CProgressCtrl(QWidget* widget) { Attach(widget); }
    void Attach(QWidget* widget);
    void SetRange(int lower, int upper);
    void SetPos(int pos);
    int GetPos() const;
    // COLORREF (0x00BBGGRR) of the bar.
    void SetBarColor(std::uint32_t color);

private:
    QProgressBar* bar_ = nullptr;
};

class CSliderCtrl
{
public:
    CSliderCtrl() = default;
    explicit CSliderCtrl(QWidget* widget) { Attach(widget); }
    void Attach(QWidget* widget);
    void SetRange(int minimum, int maximum);
    void SetPos(int pos);
    int GetPos() const;

private:
    QSlider* slider_ = nullptr;
};

class CTabCtrl
{
public:
    CTabCtrl() = default;
    explicit CTabCtrl(QWidget* widget) { Attach(widget); }
    void Attach(QWidget* widget);
    int InsertItem(int index, const std::string& text);
    bool DeleteItem(int index);
    int GetItemCount() const;
    int GetCurSel() const;
    // Selecting by program sends no TCN_SELCHANGE, as only the user's choice does.
    int SetCurSel(int index);

private:
    QTabBar* tabs_ = nullptr;
};

// The small up/down arrows: a vertical scroll bar whose range is one position.
class CScrollBar
{
public:
    CScrollBar() = default;
    explicit CScrollBar(QWidget* widget) { Attach(widget); }
    void Attach(QWidget* widget);
    void SetScrollRange(int minimum, int maximum);
    int GetScrollPos() const;
    void EnableWindow(bool enable);

private:
    ArrowScrollBar* bar_ = nullptr;
};

class CButton
{
public:
    CButton() = default;
    explicit CButton(QWidget* widget) { Attach(widget); }
    void Attach(QWidget* widget);
    void SetCheck(int state);
    int GetCheck() const;
    void SetIcon(const QIcon& icon);
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;

private:
    QAbstractButton* button_ = nullptr;
};

// Picture statics show an icon or a bitmap scaled to their rectangle.
void SetPicture(QWidget* pictureStatic, const QPixmap& picture);
