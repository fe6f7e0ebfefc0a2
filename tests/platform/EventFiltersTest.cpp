/*
 * Checks two filters that act on input before widgets use it: one watches for Ctrl, Alt, Shift and
 * T and posts a command, the other swallows mouse wheel turns for one window and what belongs to
 * it. The key sequence is tested first on bare tables of keys, with no window needed. The filters
 * are then tested on real widgets, with events sent by hand through SendKey and TurnWheel. A
 * posted command arrives only once events are pumped, so SleepPumping has to run before the stub's
 * list is read.
 */
#include "platform/EventFilters.h"
#include "platform/GuiWait.h"
#include "support/TestApplication.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// One key event: the key, whether it goes down, and whether Ctrl, Alt and
// Shift are all held while it happens.
struct Key
{
    int key;
    bool down;
    // True in the T and A constants that belong to a shortcut attempt, false in the modifier
    // constants and the plain T ones.
    bool held;
};

constexpr Key CtrlDown{Qt::Key_Control, true, false};
constexpr Key AltDown{Qt::Key_Alt, true, false};
constexpr Key ShiftDown{Qt::Key_Shift, true, false};
constexpr Key TDown{Qt::Key_T, true, true};
constexpr Key TUp{Qt::Key_T, false, true};
constexpr Key ShiftUp{Qt::Key_Shift, false, false};
constexpr Key AltUp{Qt::Key_Alt, false, false};
constexpr Key CtrlUp{Qt::Key_Control, false, false};
constexpr Key PlainTDown{Qt::Key_T, true, false};
constexpr Key PlainTUp{Qt::Key_T, false, false};
constexpr Key ADown{Qt::Key_A, true, true};

struct ShortcutCase
{
    std::string what;
    std::vector<Key> keys;
    // How many of the keys must make the detector answer true.
    int fired;
};

TEST(ServiceShortcutDetectorTest, FiresOnlyForCtrlThenAltThenShiftThenTAndOncePerPress)
{
    // TUp carries held as true just like TDown, so the first case also proves that letting go of T
    // does not count a second time. In the repeat case three T presses in a row, as a key held
    // down sends them, still give 1.
    const std::vector<ShortcutCase> cases = {
        {"in order", {CtrlDown, AltDown, ShiftDown, TDown, TUp, ShiftUp, AltUp, CtrlUp}, 1},
        {"Shift before Alt", {CtrlDown, ShiftDown, AltDown, TDown, TUp}, 0},
        {"Alt first", {AltDown, CtrlDown, ShiftDown, TDown}, 0},
        {"T held down repeats", {CtrlDown, AltDown, ShiftDown, TDown, TDown, TDown, TUp}, 1},
        {"another key between", {CtrlDown, AltDown, ADown, ShiftDown, TDown}, 0},
        {"pressed twice with a full release between",
         {CtrlDown, AltDown, ShiftDown, TDown, TUp, ShiftUp, AltUp, CtrlUp, CtrlDown, AltDown, ShiftDown,
          TDown, TUp},
         2},
        {"a plain T after releasing the shortcut",
         {CtrlDown, AltDown, ShiftDown, TDown, TUp, ShiftUp, AltUp, CtrlUp, PlainTDown, PlainTUp},
         1},
    };
    for (const auto& c : cases) {
        // A new detector for each case, so that a half finished sequence from one row cannot carry
        // over into the next.
        ServiceShortcutDetector detector;
        int fired = 0;
        for (const Key& k : c.keys) {
            fired += detector.OnKeyEvent(k.key, k.held) ? 1 : 0;
        }
        EXPECT_EQ(fired, c.fired) << c.what;
    }
}

// Plays the main window: a widget that can be shown and focused, and a command target that keeps
// the commands in their order of arrival.
class MainWindowStub : public QWidget, public CommandTarget
{
public:
    void OnCommand(int id, std::intptr_t value) override { received.push_back({id, value}); }
    std::vector<std::pair<int, std::intptr_t>> received;
};

// Key events as the platform delivers them: to the window, which hands them on
// to the focused widget.
void SendKey(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(type, key, modifiers);
    QCoreApplication::sendEvent(window, &event);
}

TEST(ServiceShortcutFilterTest, TheShortcutPostsTheServiceCommandOnceAndLeavesTheKeysToTheWidgets)
{
    EnsureTestApplication();
    MainWindowStub main;
    auto* edit = new QLineEdit(&main);
    main.show();
    main.activateWindow();
    edit->setFocus();
    const HWND handle = RegisterWindow(&main, &main);
    ServiceShortcutFilter filter(handle);
    // A widget has a window handle only once its native window exists, so this must come after
    // show().
    QWindow* window = main.windowHandle();
    ASSERT_NE(window, nullptr);

    // Each press carries the modifiers held so far, its own included: Ctrl, then Ctrl and Alt,
    // then all three, which both T events keep.
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    mods |= Qt::ControlModifier;
    SendKey(window, QEvent::KeyPress, Qt::Key_Control, mods);
    mods |= Qt::AltModifier;
    SendKey(window, QEvent::KeyPress, Qt::Key_Alt, mods);
    mods |= Qt::ShiftModifier;
    SendKey(window, QEvent::KeyPress, Qt::Key_Shift, mods);
    SendKey(window, QEvent::KeyPress, Qt::Key_T, mods);
    SendKey(window, QEvent::KeyRelease, Qt::Key_T, mods);
    SleepPumping(20ms);

    ASSERT_EQ(main.received.size(), 1u);
    EXPECT_EQ(main.received[0].first, 0x0400 + 10);
    EXPECT_EQ(main.received[0].second, 500);

    // Typing goes on reaching the focused field.
    SendKey(window, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // The A event above has no text, so the line edit inserts nothing for it. This one carries
    // "b", which is why the field ends up holding just that letter.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    QCoreApplication::sendEvent(window, &typed);
    SleepPumping(20ms);
    EXPECT_EQ(main.received.size(), 1u);
    EXPECT_EQ(edit->text(), "b");
}

void TurnWheel(QWidget* widget)
{
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    // An angle delta of 120 is one notch of an ordinary wheel.
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

QSpinBox* MakeSpin(QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    // Starting at 50 between 0 and 100 leaves room for a step either way, so a wheel turn that
    // gets through shows in the value.
    spin->setRange(0, 100);
    spin->setValue(50);
    auto* layout = new QVBoxLayout(parent);
    layout->addWidget(spin);
    return spin;
}

TEST(MouseWheelFilterTest, TheWheelDoesNothingInTheMainWindowItsChildrenAndItsDialogs)
{
    EnsureTestApplication();
    QWidget main;
    QSpinBox* childSpin = MakeSpin(&main);
    // The dialog is a window of its own but has main as its parent, while elsewhere has no parent
    // at all. The filter has to tell the two apart.
    QDialog dialog(&main);
    QSpinBox* dialogSpin = MakeSpin(&dialog);
    QWidget elsewhere;
    QSpinBox* elsewhereSpin = MakeSpin(&elsewhere);
    main.show();
    dialog.show();
    elsewhere.show();

    TurnWheel(elsewhereSpin);
    ASSERT_NE(elsewhereSpin->value(), 50) << "the wheel must work without the filter";

    MouseWheelFilter filter(&main);
    // The turn without the filter moved this value, so it goes back to 50 or the last check would
    // pass without a second turn.
    elsewhereSpin->setValue(50);
    TurnWheel(childSpin);
    TurnWheel(dialogSpin);
    TurnWheel(elsewhereSpin);
    EXPECT_EQ(childSpin->value(), 50);
    EXPECT_EQ(dialogSpin->value(), 50);
    EXPECT_NE(elsewhereSpin->value(), 50) << "windows outside the main window keep their wheel";
}

} // namespace
