/*
 * Builds a menu bar or a pop-up out of Qt menus and passes the id of a chosen item to one command
 * sink. Commands are indexed by id as they are created, and the state and text functions work
 * through that index. It holds plain pointers to actions owned by the menus, so it has to be
 * emptied whenever those menus go.
 */
#include "platform/Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "platform/TextCodec.h"

CMenu::CMenu() = default;

CMenu::~CMenu()
{
    DestroyMenu();
}

bool CMenu::LoadMenu(const MenuTemplate& menu, CommandSink sink)
{
    DestroyMenu();
    sink_ = std::move(sink);
    bar_ = new QMenuBar();
    // Keeps the bar inside the window on platforms that would otherwise move it to a global menu
    // bar.
    bar_->setNativeMenuBar(false);
    for (const auto& popup : menu.popups) {
        // An entry without items becomes a command directly on the bar, so its own id reaches the
        // sink.
        if (popup.items.empty()) {
            bar_->addAction(NewCommand(popup.text, popup.id, bar_));
            continue;
        }
        QMenu* sub = bar_->addMenu(FromCodePage(popup.text));
        AddItems(sub, popup.items);
    }
    return true;
}

void CMenu::CreatePopupMenu(CommandSink sink)
{
    DestroyMenu();
    sink_ = std::move(sink);
    popup_ = new QMenu();
}

void CMenu::DestroyMenu()
{
    // The actions are children of the menus deleted below, so their pointers must leave the index
    // too.
    items_.clear();
    delete bar_;
    bar_ = nullptr;
    delete popup_;
    popup_ = nullptr;
}

// The bar stays known here after the hand-over, so its items can still be reached by id until it
// is destroyed.
QMenuBar* CMenu::TakeMenuBar()
{
    QMenuBar* bar = bar_;
    // The window deletes the bar with itself; forget the items with it.
    if (bar != nullptr) {
        connect(bar, &QObject::destroyed, this, [this, bar] {
            if (bar_ == bar) {
                bar_ = nullptr;
                items_.clear();
            }
        });
    }
    return bar;
}

void CMenu::AddItems(QMenu* into, const std::vector<MenuItemTemplate>& items)
{
    for (const auto& item : items) {
        if (item.separator) {
            into->addSeparator();
        } else if (!item.items.empty()) {
            AddItems(into->addMenu(FromCodePage(item.text)), item.items);
        } else {
            into->addAction(NewCommand(item.text, item.id, into));
        }
    }
}

QAction* CMenu::NewCommand(const std::string& text, int id, QObject* parent)
{
    auto* action = new QAction(FromCodePage(text), parent);
    // Qt flips a checkable action before it emits triggered: a marked item arrives with `checked`
    // false, and setChecked(true) restores the mark before the sink runs.
    connect(action, &QAction::triggered, this, [this, id, action](bool checked) {
        if (action->isCheckable()) {
            // Choosing an item never moves its check mark: the program sets it
            // from its own state, and its handler reads the mark as it was.
            action->setChecked(!checked);
        }
        if (sink_) {
            sink_(id);
        }
    });
    items_.emplace(id, action);
    return action;
}

QAction* CMenu::Find(int id) const
{
    const auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second;
}

bool CMenu::AppendMenu(unsigned flags, int id, const std::string& text)
{
    // At most one of the two exists, since building either destroys both first.
    QWidget* target = popup_ != nullptr ? static_cast<QWidget*>(popup_) : static_cast<QWidget*>(bar_);
    if (target == nullptr) {
        return false;
    }
    QAction* action = nullptr;
    // A separator is not indexed, so its id and text are ignored.
    if (flags & MF_SEPARATOR) {
        action = new QAction(target);
        action->setSeparator(true);
    } else {
        action = NewCommand(text, id, target);
        action->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
        if (flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    target->addAction(action);
    return true;
}

int CMenu::EnableMenuItem(int id, unsigned flags)
{
    QAction* action = Find(id);
    if (action == nullptr) {
        return -1;
    }
    const int previous = action->isEnabled() ? MF_ENABLED : MF_GRAYED;
    const bool enable = !(flags & (MF_GRAYED | MF_DISABLED));
    // Several items may share an id and all of them change, while the returned state is that of
    // the first. MF_DISABLED alone is later reported as MF_GRAYED, because only enabled or not is
    // stored.
    for (auto [it, end] = items_.equal_range(id); it != end; ++it) {
        it->second->setEnabled(enable);
    }
    return previous;
}

int CMenu::CheckMenuItem(int id, unsigned flags)
{
    QAction* action = Find(id);
    if (action == nullptr) {
        return -1;
    }
    const int previous = action->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    for (auto [it, end] = items_.equal_range(id); it != end; ++it) {
        // An unchecked item stays checkable, so choosing it later makes Qt flip it and the handler
        // in NewCommand undo that.
        it->second->setCheckable(true);
        it->second->setChecked(flags & MF_CHECKED);
    }
    return previous;
}

bool CMenu::SetMenuItemText(int id, const std::string& text)
{
    QAction* action = Find(id);
    if (action == nullptr) {
        return false;
    }
    action->setText(FromCodePage(text));
    return true;
}

std::string CMenu::GetMenuItemText(int id) const
{
    const QAction* action = Find(id);
    return action == nullptr ? std::string() : ToCodePage(action->text());
}

bool CMenu::IsItemEnabled(int id) const
{
    const QAction* action = Find(id);
    return action != nullptr && action->isEnabled();
}

bool CMenu::IsItemChecked(int id) const
{
    const QAction* action = Find(id);
    return action != nullptr && action->isChecked();
}

bool CMenu::TriggerItem(int id)
{
    QAction* action = Find(id);
    if (action == nullptr || !action->isEnabled()) {
        return false;
    }
    // Emits the same signal as a click, so the sink has run by the time this returns.
    action->trigger();
    return true;
}
