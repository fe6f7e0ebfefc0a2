#pragma once

// Whether the window manager keeps a window's system menu (Alt+Space, the
// menu of the title bar) for itself, as the desktops do: the menu a window
// adds to it is then never seen, and its items have to appear elsewhere. On a
// platform without a window manager, the window's own system menu answers
// Alt+Space.
bool WindowManagerOwnsSystemMenu();

// Makes WindowManagerOwnsSystemMenu answer `owned` while it lives, so that
// tests on a platform without a window manager can see both cases.
class SystemMenuOwnerOverride
{
public:
    explicit SystemMenuOwnerOverride(bool owned);
    ~SystemMenuOwnerOverride();
    SystemMenuOwnerOverride(const SystemMenuOwnerOverride&) = delete;
    SystemMenuOwnerOverride& operator=(const SystemMenuOwnerOverride&) = delete;
};
