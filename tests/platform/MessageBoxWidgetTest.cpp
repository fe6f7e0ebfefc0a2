/*
 * Opens real QMessageBox windows through AfxMessageBox and checks how they look and what they
 * answer. Since the call blocks in a modal loop, a timer started beforehand looks for the active
 * modal widget, notes what is to be checked and then presses a button or deletes the owner, which
 * ends the loop. The notes are compared after the call has returned. No recorder may be alive
 * meanwhile, as it would take the call and no box would come up.
 */
#include "platform/GuiWait.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "support/ConditionWait.h"
#include "support/TestApplication.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace std::chrono_literals;

namespace {

// Holds copies taken while the box was up, so that no test touches the box after the call. If the
// timer never saw a message box, found stays false; it is checked before the other fields, which
// would then hold only their defaults.
struct ShownBox
{
    bool found = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    int width = 0;
    int titleWidth = 0;
    bool underWaitCursor = false;
};

// Shows a real box (no recorder installed), looks at it once it is up, and
// presses `press`; gives what the box looked like and returns the answer.
int ShowAndPress(const std::string& text, unsigned flags, const std::string& caption,
                 QMessageBox::StandardButton press, ShownBox& shown)
{
    EnsureTestApplication();
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [&shown, press, poll] {
        // The cast gives null both when no modal widget is up yet and when it is of another type,
        // and the timer then tries again 5 ms later.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        // Stopped before the click, so that no later tick acts on the box a second time.
        poll->stop();
        shown.found = true;
        const QCursor* cursor = QApplication::overrideCursor();
        shown.underWaitCursor = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.width = box->width();
        shown.titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
        shown.buttons = box->standardButtons();
        shown.defaultButton = box->defaultButton() != nullptr ? box->standardButton(box->defaultButton())
                                                              : QMessageBox::NoButton;
        // button() gives null for a button the box does not have, so `press` must be one of those
        // that `flags` ask for.
        box->button(press)->click();
    });
    // Has to come before AfxMessageBox, which does not return until the timer has ended the box.
    poll->start();
    const int answer = AfxMessageBox(text, flags, caption);
    delete poll;
    return answer;
}

TEST(MessageBoxWidgetTest, AStopBoxWithNoAsDefaultShowsThatAndAnswersThePressedButton)
{
    ShownBox shown;
    // Presses Yes while No is the default, so IDYES can only come from the press.
    const int answer = ShowAndPress("Remove sonde?", MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2, "Sonde",
                                    QMessageBox::Yes, shown);
    ASSERT_TRUE(shown.found);
    EXPECT_EQ(answer, IDYES);
    EXPECT_EQ(shown.title, "Sonde");
    EXPECT_EQ(shown.text, "Remove sonde?");
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(shown.defaultButton, QMessageBox::No);
}

// A short text alone makes a narrow box, whose caption the window manager
// would cut ("ZEV Ac...ftware").
TEST(MessageBoxWidgetTest, ABoxRaisedDuringAWaitShowsTheOrdinaryCursorAndTheWaitGoesOnAfterIt)
{
    EnsureTestApplication();
    {
        WaitCursor wait;
        ShownBox shown;
        EXPECT_EQ(ShowAndPress("Replace it?", MB_YESNO, "", QMessageBox::No, shown), IDNO);
        ASSERT_TRUE(shown.found);
        EXPECT_FALSE(shown.underWaitCursor);
        // The box call has to suspend the wait cursor and also put it back, because the WaitCursor
        // object is still alive here.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(MessageBoxWidgetTest, AShortTextKeepsTheBoxAsWideAsItsCaption)
{
    ShownBox shown;
    // MB_OK is 0, so flags that name only an icon still give a box with an Ok button to press.
    ShowAndPress("No sondes selected ...", MB_ICONEXCLAMATION, "ZEV Acquisition software", QMessageBox::Ok,
                 shown);
    ASSERT_TRUE(shown.found);
    EXPECT_GE(shown.width, shown.titleWidth + 100);
}

TEST(MessageBoxWidgetTest, APlainOkCancelBoxGetsTheExclamationIconAndItsTitle)
{
    SetMessageBoxTitle("ZEV Acquisition software");
    ShownBox shown;
    const int answer = ShowAndPress("Go on?", MB_OKCANCEL, "", QMessageBox::Cancel, shown);
    ASSERT_TRUE(shown.found);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(shown.title, "ZEV Acquisition software");
    // The flags name no icon, so MB_OKCANCEL brings the exclamation icon, which Qt calls Warning.
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
    EXPECT_EQ(shown.defaultButton, QMessageBox::Ok);
}

TEST(MessageBoxWidgetTest, TextsInUtf8AndInWindows1252ShowTheSameLetters)
{
    // The bytes C3 9C in UTF-8 and the single byte DC in Windows-1252 are the same letter. The
    // literals are split because a hex escape takes in every hex digit that follows, and the b and
    // e of "ber" are such digits.
    for (const std::string& text : {std::string("\xC3\x9C"
                                                "ber"),
                                    std::string("\xDC"
                                                "ber")}) {
        ShownBox shown;
        ShowAndPress(text, MB_OK | MB_NOICON_FLAG, "x", QMessageBox::Ok, shown);
        ASSERT_TRUE(shown.found);
        EXPECT_EQ(shown.text, QString::fromUtf8("\xC3\x9C"
                                                "ber"));
        EXPECT_EQ(shown.icon, QMessageBox::NoIcon);
    }
}

} // namespace

namespace {

TEST(MessageBoxWidgetTest, AWindowThatGoesWhileItsBoxIsOpenEndsTheBoxInsteadOfCrashing)
{
    // A queued command may close the window a box was opened over; the box
    // then goes with it and the caller gets the answer of a box closed
    // without a button.
    EnsureTestApplication();
    // Held by a raw pointer because the timer callback deletes it while the box is open; nothing
    // else may delete it.
    auto* owner = new QWidget;
    owner->show();
    owner->activateWindow();
    // The box takes the active window as its parent, so the window must be active before the call.
    ASSERT_TRUE(WaitFor([owner] { return QApplication::activeWindow() == owner; }, 5s));
    auto* poll = new QTimer;
    poll->setInterval(5);
    bool found = false;
    QObject::connect(poll, &QTimer::timeout, [&found, owner, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        poll->stop();
        // Must be read before the delete, which destroys the box along with its parent.
        found = box->parentWidget() == owner;
        delete owner;
    });
    poll->start();
    const int answer = AfxMessageBox("Go on?", MB_OKCANCEL, "x");
    delete poll;
    EXPECT_TRUE(found) << "the box was not opened over the active window";
    // Closing without a button gives IDCANCEL here, although OK is the default button.
    EXPECT_EQ(answer, IDCANCEL);
}

} // namespace

namespace {

TEST(MessageBoxWidgetTest, Windows1252LettersThatLatin1LacksShowAsThemselves)
{
    // A run name typed on the logging unit may hold a typographic apostrophe
    // or a euro sign; in the program's code page they sit where Latin-1 has
    // control characters.
    ShownBox shown;
    // In Windows-1252, 0x92 is the apostrophe U+2019 and 0x80 the euro sign U+20AC, expected below
    // as E2 80 99 and E2 82 AC.
    ShowAndPress("Puits d\x92"
                 "essai \x80",
                 MB_OK, "x", QMessageBox::Ok, shown);
    ASSERT_TRUE(shown.found);
    EXPECT_EQ(shown.text, QString::fromUtf8("Puits d\xE2\x80\x99"
                                            "essai \xE2\x82\xAC"));
}

} // namespace
