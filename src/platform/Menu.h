#pragma once
#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// One item of a menu table: a command, a separator or a pop-up with items.
struct MenuItemTemplate
{
    std::string text;
    int id = 0;
    std::vector<MenuItemTemplate> items; // a pop-up when not empty
    bool separator = false;
};

inline MenuItemTemplate MenuCommand(std::string text, int id)
{
    return MenuItemTemplate{std::move(text), id, {}, false};
}
inline MenuItemTemplate MenuPopup(std::string text, std::vector<MenuItemTemplate> items)
{
    return MenuItemTemplate{std::move(text), 0, std::move(items), false};
}
inline MenuItemTemplate MenuSeparator()
{
    return MenuItemTemplate{{}, 0, {}, true};
}

struct MenuTemplate
{
    int id = 0;
    std::vector<MenuItemTemplate> popups;
};

enum MenuFlags : unsigned
{
    MF_ENABLED = 0x0000,
    MF_GRAYED = 0x0001,
    MF_DISABLED = 0x0002,
    MF_UNCHECKED = 0x0000,
    MF_CHECKED = 0x0008,
    MF_STRING = 0x0000,
    MF_SEPARATOR = 0x0800,
};

// A menu bar or a pop-up built from a table. Choosing an item hands its id to
// the command sink; items are reached by id wherever they are nested.
class CMenu : public QObject
{
    Q_OBJECT
public:
    using CommandSink = std::function<void(int id)>;

    CMenu();
    ~CMenu() override;

    // Builds a menu bar (no parent: the window that attaches it takes it).
    bool LoadMenu(const MenuTemplate& menu, CommandSink sink);
    // Builds an empty pop-up menu, such as a window's system menu.
    void CreatePopupMenu(CommandSink sink);
    void DestroyMenu();
    // Where chosen items go; the window that shows the menu sets it.
    void SetCommandSink(CommandSink sink) { sink_ = std::move(sink); }

    bool AppendMenu(unsigned flags, int id = 0, const std::string& text = {});
    // Return the previous state (MF_ENABLED/MF_GRAYED, MF_CHECKED/MF_UNCHECKED),
    // or -1 when no item has the id.
    int EnableMenuItem(int id, unsigned flags);
    int CheckMenuItem(int id, unsigned flags);
    bool SetMenuItemText(int id, const std::string& text);
    std::string GetMenuItemText(int id) const;
    bool IsItemEnabled(int id) const;
    bool IsItemChecked(int id) const;
    // Runs the item as if chosen; false for a missing or greyed item.
    bool TriggerItem(int id);

    QMenuBar* MenuBar() const { return bar_; }
    QMenu* Popup() const { return popup_; }
    // Hands the built bar to a window: the window owns it from now on.
    QMenuBar* TakeMenuBar();

private:
    void AddItems(QMenu* into, const std::vector<MenuItemTemplate>& items);
    QAction* NewCommand(const std::string& text, int id, QObject* parent);
    QAction* Find(int id) const;

    CommandSink sink_;
    QMenuBar* bar_ = nullptr;
    QMenu* popup_ = nullptr;
    std::multimap<int, QAction*> items_;
};
