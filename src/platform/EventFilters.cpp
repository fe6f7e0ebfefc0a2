#include "platform/EventFilters.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

bool IsButtonKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Select || key == Qt::Key_Return || key == Qt::Key_Enter;
}

class AltKeysPassButtons : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) ||
            qobject_cast<QAbstractButton*>(watched) == nullptr) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::AltModifier) || !IsButtonKey(key->key())) {
            return false;
        }
        // Taken here but left ignored: the application hands it to the parents.
        key->ignore();
        return true;
    }
};

} // namespace

void KeepAltKeysFromButtons()
{
    static QPointer<AltKeysPassButtons> filter;
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || filter != nullptr) {
        return;
    }
    filter = new AltKeysPassButtons(app);
    app->installEventFilter(filter);
}

bool ServiceShortcutDetector::OnKeyEvent(int qtKey, bool shortcutModifiersHeld)
{
    bool fire = false;
    ++eventsSinceT_;
    switch (qtKey) {
    case Qt::Key_Control:
        ctrlSeen_ = true;
        break;
    case Qt::Key_Alt:
        altSeen_ = ctrlSeen_;
        ctrlSeen_ = altSeen_;
        break;
    case Qt::Key_Shift:
        shiftSeen_ = ctrlSeen_ && altSeen_;
        ctrlSeen_ = altSeen_ = shiftSeen_;
        break;
    case Qt::Key_T:
        // The releases of Ctrl, Alt and Shift count as seeing them again, so
        // without the held keys a plain T typed after the shortcut would open
        // the service dialog once more.
        if (ctrlSeen_ && altSeen_ && shiftSeen_ && shortcutModifiersHeld) {
            eventsSinceT_ = 0;
            fire = !posted_;
            posted_ = true;
        }
        break;
    default:
        ctrlSeen_ = altSeen_ = shiftSeen_ = posted_ = false;
        break;
    }
    if (eventsSinceT_ > 0) {
        posted_ = false;
    }
    return fire;
}

ServiceShortcutFilter::ServiceShortcutFilter(HWND mainWindow, QObject* parent)
    : QObject(parent), mainWindow_(mainWindow)
{
    if (auto* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

ServiceShortcutFilter::~ServiceShortcutFilter()
{
    if (auto* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

bool ServiceShortcutFilter::eventFilter(QObject* watched, QEvent* event)
{
    // A key event reaches its window first and is then passed on to widgets
    // and their parents; only the window's delivery counts, so that each key
    // is seen once.
    const auto type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWindowType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        constexpr auto shortcutModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
        const bool held = (key->modifiers() & shortcutModifiers) == shortcutModifiers;
        if (detector_.OnKeyEvent(key->key(), held)) {
            PostCommand(mainWindow_, kServiceShortcutCommand, kServiceShortcutValue);
        }
    }
    return false;
}

MouseWheelFilter::MouseWheelFilter(QWidget* mainWindow, QObject* parent)
    : QObject(parent), mainWindow_(mainWindow)
{
    if (auto* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

MouseWheelFilter::~MouseWheelFilter()
{
    if (auto* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

bool MouseWheelFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || mainWindow_.isNull() || !watched->isWidgetType()) {
        return false;
    }
    // parentWidget() also leads from an owned window or a dialog to its owner.
    for (auto* widget = static_cast<QWidget*>(watched); widget != nullptr; widget = widget->parentWidget()) {
        if (widget == mainWindow_) {
            return true;
        }
    }
    return false;
}
