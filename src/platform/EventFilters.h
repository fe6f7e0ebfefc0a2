#pragma once
#include <QObject>
#include <QPointer>
#include <cstdint>

#include "platform/WindowHandles.h"

class QWidget;

// The command that the service shortcut posts to the main window, and its value.
constexpr int WM_USER = 0x0400;
constexpr int kServiceShortcutCommand = WM_USER + 10;
constexpr std::intptr_t kServiceShortcutValue = 500;

// Follows key events for the service shortcut: Ctrl, then Alt, then Shift,
// then T. Presses and releases count alike. Holding T fires once; releasing
// the keys and pressing the shortcut again fires again.
class ServiceShortcutDetector
{
public:
    // One key event; `shortcutModifiersHeld` tells whether Ctrl, Alt and Shift
    // are all down at that moment. True when the shortcut fires.
    bool OnKeyEvent(int qtKey, bool shortcutModifiersHeld);

private:
    bool ctrlSeen_ = false;
    bool altSeen_ = false;
    bool shiftSeen_ = false;
    bool posted_ = false;
    unsigned eventsSinceT_ = 0;
};

// Watches every key event of the application, without taking any, and posts
// kServiceShortcutCommand with kServiceShortcutValue to `mainWindow` when the
// service shortcut is typed. Installs itself on the application while it
// exists; make it on the GUI thread after the application.
class ServiceShortcutFilter : public QObject
{
public:
    explicit ServiceShortcutFilter(HWND mainWindow, QObject* parent = nullptr);
    ~ServiceShortcutFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HWND mainWindow_;
    ServiceShortcutDetector detector_;
};

// Takes the mouse wheel away from `mainWindow`, its children, the windows it
// owns and the dialogs opened from it, so that a wheel turn never changes a
// field, a list or a scroll position there. Installs itself on the application
// while it exists.
class MouseWheelFilter : public QObject
{
public:
    explicit MouseWheelFilter(QWidget* mainWindow, QObject* parent = nullptr);
    ~MouseWheelFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> mainWindow_;
};

// Space and Select press a focused button, Return and Enter click a focused
// push button, whatever modifier is held. Held with Alt they are the window's
// (Alt+Space opens the system menu) and must never press a button, which may
// be the sonde's power switch: from the first call on, such keys pass by
// every button of the application to its parents, as if it ignored them.
void KeepAltKeysFromButtons();
