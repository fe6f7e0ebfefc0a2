// A modal dialog blocks every other window of the program until it is
// answered, whatever parent it was given: the window it is opened over and a
// window of its own, owned by no window. One without a parent belongs to the
// main window. The main window's own loop, the program's working life, blocks
// no window, neither its own (the depth magnifier) nor others.
#include <QAbstractButton>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "RecordingDialog.h"
#include "platform/MessageBox.h"
#include "platform/ModalOwner.h"
#include "support/TestApplication.h"

namespace {

DialogTemplate ModalTemplate()
{
    DialogTemplate t;
    t.id = 901;
    t.caption = "Modal";
    t.cx = 60;
    t.cy = 30;
    t.style = DS_CAPTION | DS_SYSMENU;
    t.fontFace = "DejaVu Sans";
    t.fontPointSize = 8;
    return t;
}

// Counts the times Qt tells a window that a modal window blocks it.
class BlockedWindow : public QWidget
{
public:
    int blocked = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::WindowBlocked) {
            ++blocked;
        }
        return QWidget::event(event);
    }
};

struct WithApplication
{
    WithApplication() { EnsureTestApplication(); }
};

// The main window with a window of its own beside it, both shown.
struct Program : WithApplication
{
    Program()
    {
        SetProgramMainWindow(&mainWindow);
        mainWindow.show();
        ownWindow.show();
    }
    ~Program() { SetProgramMainWindow(nullptr); }

    BlockedWindow mainWindow;
    BlockedWindow ownWindow;
};

struct WhileRunning
{
    int mainBlocked = -1;
    int ownBlocked = -1;
    QWindow* transientParent = nullptr;
};

// Runs `dialog` modally and notes, while it is up, which windows it blocks.
WhileRunning RunAndLook(RecordingDialog& dialog, Program& program)
{
    WhileRunning seen;
    QTimer::singleShot(50, &dialog, [&] {
        seen.mainBlocked = program.mainWindow.blocked;
        seen.ownBlocked = program.ownWindow.blocked;
        seen.transientParent = dialog.windowHandle()->transientParent();
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    return seen;
}

TEST(DialogModality, ADialogOverTheMainWindowBlocksItAndAWindowOfItsOwn)
{
    Program program;
    RecordingDialog dialog(ModalTemplate(), &program.mainWindow);
    const WhileRunning seen = RunAndLook(dialog, program);
    EXPECT_EQ(seen.mainBlocked, 1);
    EXPECT_EQ(seen.ownBlocked, 1);
}

TEST(DialogModality, ADialogWithoutAParentBlocksEveryWindowAndBelongsToTheMainWindow)
{
    Program program;
    RecordingDialog dialog(ModalTemplate());
    const WhileRunning seen = RunAndLook(dialog, program);
    EXPECT_EQ(seen.mainBlocked, 1);
    EXPECT_EQ(seen.ownBlocked, 1);
    EXPECT_EQ(seen.transientParent, program.mainWindow.windowHandle());
    EXPECT_EQ(dialog.parentWidget(), nullptr);
}

TEST(DialogModality, TheMainWindowsOwnLoopBlocksNoWindow)
{
    EnsureTestApplication();
    BlockedWindow ownWindow;
    ownWindow.show();
    RecordingDialog mainWindow(ModalTemplate());
    SetProgramMainWindow(&mainWindow);
    int ownBlockedWhileRunning = -1;
    QTimer::singleShot(50, &mainWindow, [&] {
        ownBlockedWhileRunning = ownWindow.blocked;
        mainWindow.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(mainWindow.DoModal(), IDCANCEL);
    SetProgramMainWindow(nullptr);
    EXPECT_EQ(ownBlockedWhileRunning, 0);
}

// A modeless window the main window owns, as the depth magnifier, stays
// usable while the main window's loop runs.
TEST(DialogModality, TheMainWindowsOwnLoopBlocksNoWindowItOwns)
{
    EnsureTestApplication();
    RecordingDialog mainWindow(ModalTemplate());
    SetProgramMainWindow(&mainWindow);
    BlockedWindow owned;
    owned.setParent(&mainWindow, Qt::Dialog);
    int ownedBlockedWhileRunning = -1;
    QTimer::singleShot(50, &mainWindow, [&] {
        owned.show();
        QTimer::singleShot(50, &mainWindow, [&] {
            ownedBlockedWhileRunning = owned.blocked;
            mainWindow.EndDialog(IDCANCEL);
        });
    });
    EXPECT_EQ(mainWindow.DoModal(), IDCANCEL);
    SetProgramMainWindow(nullptr);
    EXPECT_EQ(ownedBlockedWhileRunning, 0);
}

// A box opened with no window active, as a worker's box may be, still
// belongs to the main window.
TEST(DialogModality, AMessageBoxWithNoActiveWindowBelongsToTheMainWindow)
{
    Program program;
    QApplication::setActiveWindow(nullptr);
    QWindow* transientParent = nullptr;
    int ownBlocked = -1;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        poll.stop();
        transientParent = box->windowHandle()->transientParent();
        ownBlocked = program.ownWindow.blocked;
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    EXPECT_EQ(AfxMessageBox("Over the main window"), IDOK);
    EXPECT_EQ(transientParent, program.mainWindow.windowHandle());
    EXPECT_EQ(ownBlocked, 1);
}

} // namespace
