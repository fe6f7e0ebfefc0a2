#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

#include "../ui/RenderCheck.h"
#include "MainWindowFixture.h"
#include "mainwnd/AboutDlg.h"
#include "platform/SystemMenuOwner.h"
#include "resources/DepthPanelIds.h"
#include "resources/Menus.h"
#include "resources/ProbeControlIds.h"
#include "support/ConditionWait.h"
#include "ui/depthpanel/DephtDlg.h"

namespace {

class AboutBoxDoorTest : public MainWindowTest
{
protected:
    // The menu bar's items as the operator reads them, the pop-ups' titles
    // and the commands of the bar itself.
    static std::string BarItems(const CZEV_Dlg& window)
    {
        QStringList texts;
        if (const auto* bar = window.findChild<QMenuBar*>()) {
            for (const QAction* action : bar->actions()) {
                texts << action->text();
            }
        }
        return texts.join(" | ").toStdString();
    }
    static QAction* BarItem(const CZEV_Dlg& window, const QString& text)
    {
        if (const auto* bar = window.findChild<QMenuBar*>()) {
            for (QAction* action : bar->actions()) {
                if (action->text() == text) {
                    return action;
                }
            }
        }
        return nullptr;
    }
};

// Closes the About box once it is up, and tells whether it came.
class AboutBoxCloser
{
public:
    AboutBoxCloser()
    {
        timer_.callOnTimeout([this] {
            if (auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
                seen_ = true;
                about->OnOK();
            }
        });
        timer_.start(10);
    }
    bool Seen() const { return seen_; }

private:
    QTimer timer_;
    bool seen_ = false;
};

// Where the window manager keeps Alt+Space and the title bar's menu for
// itself, the About item stands in the program's own menu bar.
TEST_F(AboutBoxDoorTest, TheAboutItemStandsInTheMenuBarWhereTheWindowManagerOwnsTheSystemMenu)
{
    SystemMenuOwnerOverride windowManager(true);
    CZEV_Dlg& window = OpenWindow();
    EXPECT_EQ(BarItems(window), "&File | &Tools | &About ZEV...");
    QAction* about = BarItem(window, "&About ZEV...");
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(WaitFor([&] { return window.isVisible(); }));
    SaveRender(window.grab().toImage(), "main_window_with_about_in_its_menu_bar");
    AboutBoxCloser closer;
    about->trigger();
    EXPECT_TRUE(closer.Seen());
    // A menu loaded anew keeps it.
    window.ReloadMenuAndTexts();
    EXPECT_EQ(BarItems(window), "&File | &Tools | &About ZEV...");
}

// With no window manager, Alt+Space opens the window's own system menu,
// which holds the About item, and the bar keeps to the menu's own items.
TEST_F(AboutBoxDoorTest, WithoutAWindowManagerAltSpaceOpensTheSystemMenu)
{
    SystemMenuOwnerOverride windowManager(false);
    CZEV_Dlg& window = OpenWindow();
    EXPECT_EQ(BarItems(window), "&File | &Tools");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier);
    QApplication::sendEvent(window.windowHandle(), &press);
    QMenu* systemMenu = window.GetSystemMenu()->Popup();
    ASSERT_TRUE(WaitFor([&] { return systemMenu->isVisible(); }));
    QStringList items;
    for (const QAction* action : systemMenu->actions()) {
        if (!action->isSeparator()) {
            items << action->text();
        }
    }
    EXPECT_EQ(items.join(" | ").toStdString(), "&About ZEV...");
    systemMenu->hide();
}

// Space, Select, Return and Enter press or click a focused button; held with
// Alt they must not (Alt+Space is the system menu's key, and the focused
// button may be the sonde's power switch).
TEST_F(AboutBoxDoorTest, NoKeyHeldWithAltPressesTheFocusedButton)
{
    SystemMenuOwnerOverride windowManager(false);
    CZEV_Dlg& window = OpenWindow();
    window.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return window.isActiveWindow(); }));
    QAbstractButton* power = qobject_cast<QAbstractButton*>(
        dynamic_cast<CDialog*>(window.power)->GetDlgItem(ProbeControlId::Power));
    QAbstractButton* blackAndWhite =
        qobject_cast<QAbstractButton*>(window.depthPanel->GetDlgItem(DepthPanelId::BlackAndWhite));
    ASSERT_NE(power, nullptr);
    ASSERT_NE(blackAndWhite, nullptr);
    // Status frames arrive: the power switch is live.
    theApp.link.linkState = 16;
    ASSERT_TRUE(WaitFor([&] { return power->isEnabled(); }));
    const Qt::KeyboardModifiers withAlt[] = {Qt::AltModifier, Qt::AltModifier | Qt::ShiftModifier,
                                             Qt::AltModifier | Qt::ControlModifier};
    const std::pair<const char*, QAbstractButton*> buttons[] = {{"sonde power", power},
                                                                {"B/W", blackAndWhite}};
    for (const auto& [name, button] : buttons) {
        int presses = 0;
        const auto counter = QObject::connect(button, &QAbstractButton::pressed, [&] { ++presses; });
        const auto clicks = QObject::connect(button, &QAbstractButton::clicked, [&] { ++presses; });
        const bool checked = button->isChecked();
        for (const int key : {Qt::Key_Space, Qt::Key_Select, Qt::Key_Return, Qt::Key_Enter}) {
            for (const Qt::KeyboardModifiers modifiers : withAlt) {
                button->setFocus();
                ASSERT_EQ(window.focusWidget(), button);
                QKeyEvent press(QEvent::KeyPress, key, modifiers);
                QKeyEvent release(QEvent::KeyRelease, key, modifiers);
                QApplication::sendEvent(window.windowHandle(), &press);
                QApplication::sendEvent(window.windowHandle(), &release);
                // The key goes on to the window: Alt+Space opens its menu.
                QMenu* systemMenu = window.GetSystemMenu()->Popup();
                EXPECT_EQ(systemMenu->isVisible(), key == Qt::Key_Space && modifiers == Qt::AltModifier)
                    << name << ", key " << std::hex << key;
                systemMenu->hide();
                QApplication::processEvents();
                EXPECT_EQ(presses, 0)
                    << name << ", key " << std::hex << key << " modifiers " << modifiers.toInt();
                presses = 0;
            }
        }
        EXPECT_EQ(button->isChecked(), checked);
        QObject::disconnect(counter);
        QObject::disconnect(clicks);
    }
    // The check box still answers a plain Space: the keys reach buttons as
    // before when Alt is not held.
    bool toggled = false;
    QObject::connect(blackAndWhite, &QAbstractButton::toggled, [&] { toggled = true; });
    blackAndWhite->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(window.windowHandle(), &press);
    QApplication::sendEvent(window.windowHandle(), &release);
    EXPECT_TRUE(toggled);
}

} // namespace
