#include "platform/ModalOwner.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "platform/GuiThreadCheck.h"

namespace {

QPointer<QWidget> g_mainWindow;

QWidget* IfShown(QWidget* window)
{
    return window != nullptr && window->isVisible() ? window : nullptr;
}

} // namespace

void SetProgramMainWindow(QWidget* window)
{
    AssertGuiThread();
    g_mainWindow = window;
}

QWidget* ProgramMainWindow()
{
    return g_mainWindow.data();
}

QWidget* ModalOwnerOf(QWidget* requested)
{
    AssertGuiThread();
    if (requested != nullptr) {
        return requested;
    }
    // A dialog opened over another modal one belongs to that one, or the
    // window manager may let it fall behind it.
    QWidget* modal = IfShown(QApplication::activeModalWidget());
    if (modal != nullptr && modal != g_mainWindow) {
        return modal;
    }
    if (QWidget* active = IfShown(QApplication::activeWindow())) {
        return active;
    }
    return IfShown(g_mainWindow.data());
}

void PrepareApplicationModal(QWidget& window)
{
    AssertGuiThread();
    window.setWindowModality(Qt::ApplicationModal);
    if (window.parentWidget() != nullptr) {
        return;
    }
    QWidget* owner = ModalOwnerOf(nullptr);
    if (owner == nullptr || owner == &window || owner->windowHandle() == nullptr) {
        return;
    }
    // Without a transient parent the window manager takes the dialog for one
    // of a hidden window of the program's own.
    window.winId();
    window.windowHandle()->setTransientParent(owner->windowHandle());
}
