// A modal dialog disables the window it is opened over, and only that one: a
// window of its own, owned by no window (the depth magnifier beside the main
// window), stays usable while the dialog runs.
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "RecordingDialog.h"
#include "platform/MessageBox.h"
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

TEST(DialogModality, BlocksTheWindowItIsOpenedOverAndNoWindowOfItsOwn)
{
    EnsureTestApplication();
    BlockedWindow owner;
    BlockedWindow ownWindow;
    owner.show();
    ownWindow.show();
    RecordingDialog dialog(ModalTemplate(), &owner);
    int ownerBlockedWhileRunning = -1;
    int ownWindowBlockedWhileRunning = -1;
    QTimer::singleShot(50, &dialog, [&] {
        ownerBlockedWhileRunning = owner.blocked;
        ownWindowBlockedWhileRunning = ownWindow.blocked;
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(ownerBlockedWhileRunning, 1);
    EXPECT_EQ(ownWindowBlockedWhileRunning, 0);
}

} // namespace
