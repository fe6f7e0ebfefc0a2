/*
 * Checks that a self-painted widget can take the place of a template control and then behave as
 * one. SampleWindow is built from a template registered here and swaps its strip in during
 * OnInitDialog, next to a repaint helper and a timer. Samples come in through AddSample and are
 * painted as bars; clicks go the other way, from the strip through NotifyOwner to the window's
 * OnNotify. The strip's data has no lock, so a worker posts its samples to the window's thread
 * instead of calling it directly.
 */
#include "platform/DrawnControl.h"
#include "RecordingDialog.h"
#include "platform/CoalescedRepaint.h"
#include "platform/GuiWait.h"
#include "platform/MessageBox.h"
#include "resources/DialogTemplates.h"
#include "support/ConditionWait.h"
#include "support/TestApplication.h"
#include "ui/RenderCheck.h"

#include <QMouseEvent>
#include <QPainter>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// These ids are local to this test's template. The ones for the two placeholders are also what the
// drawn controls answer to after the swap.
constexpr int kTemplateId = 32020;
constexpr int kLabel = 1101;
constexpr int kPlaceholder = 1102;
constexpr int kEdit = 1103;
constexpr int kTicks = 1104;
constexpr int kHiddenPlaceholder = 1105;
constexpr int kLeftButtonDown = -725;

const DialogTemplate kTemplate = [] {
    DialogTemplate t;
    t.id = kTemplateId;
    t.caption = "Drawn control";
    t.cx = 160;
    t.cy = 90;
    t.style = DS_CAPTION | DS_SYSMENU;
    t.controls = {
        {kLabel, ControlKind::Static, "Samples:", 7, 7, 60, 10, CS_NONE},
        {kPlaceholder, ControlKind::Frame, "", 7, 19, 146, 40, CS_TABSTOP},
        {kEdit, ControlKind::Edit, "", 7, 66, 50, 12, CS_TABSTOP},
        {kTicks, ControlKind::Static, "Ticks: 0", 62, 68, 40, 10, CS_NONE},
        {kHiddenPlaceholder, ControlKind::Frame, "", 1, 1, 4, 4, CS_HIDDEN | CS_DISABLED},
        {IDOK, ControlKind::PushButton, "OK", 110, 66, 43, 14, CS_DEFAULT | CS_TABSTOP},
    };
    return t;
}();
// Has to stay below kTemplate: objects of one source file are constructed in order of definition,
// and the registration reads the template. It runs before any test, so the lookup in
// SampleWindow's constructor finds it.
const DialogTemplateRegistration kRegistration(kTemplate);

// A drawn control: bars of the samples it was given, green on black. A left
// click is not its business: it goes to the owner.
class SampleStrip : public QWidget
{
public:
    // A percentage of the strip's height. Adding does not repaint; AddSample asks for that
    // separately.
    void Add(int percent) { samples_.push_back(percent); }
    std::size_t Count() const { return samples_.size(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        const int count = static_cast<int>(samples_.size());
        for (int i = 0; i < count; ++i) {
            // Both edges are computed from the index, so rounding errors do not add up and the
            // last bar ends at the full width. Three bars on 100 pixels get the edges 0, 33, 66
            // and 100, each a pixel narrower for the gap. With no samples the loop never runs, so
            // nothing is divided by zero.
            const int left = i * width() / count;
            const int right = (i + 1) * width() / count;
            const int barHeight = samples_[i] * height() / 100;
            painter.fillRect(left, height() - barHeight, right - left - 1, barHeight, Qt::green);
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        NotifyOwner(this, {kLeftButtonDown, 16000, 1, at.x(), at.y()});
    }

private:
    std::vector<int> samples_;
};

// The window of the test: built from the registered template, with the strip
// in place of its placeholder, a tick timer and samples that a worker posts.
class SampleWindow : public RecordingDialog
{
public:
    // The lookup result is dereferenced at once, so the template must already be registered under
    // this id.
    SampleWindow() : RecordingDialog(*FindDialogTemplate(kTemplateId)) {}

    SampleStrip* strip = nullptr;
    CoalescedRepaint* repaint = nullptr;
    std::atomic<int> redraws{0};
    int ticks = 0;
    ControlNotification lastNotification;
    int lastNotificationId = 0;

    // To be called on the window's thread, as it changes the samples that paintEvent reads. Each
    // call requests a repaint, and requests close together may end in one redraw.
    void AddSample(int percent)
    {
        strip->Add(percent);
        repaint->RequestRepaint();
    }

protected:
    bool OnInitDialog() override
    {
        // Created without a parent; the swap puts it into the client area, whose ownership then
        // covers it. The swap comes first because the repaint callback uses the strip.
        strip = new SampleStrip;
        ReplaceTemplateControl(*this, kPlaceholder, strip);
        repaint = new CoalescedRepaint(this, 50, [this] {
            ++redraws;
            strip->update();
        });
        SetTimer(1, 30);
        return true;
    }
    void OnTimer(unsigned id) override
    {
        ++ticks;
        SetDlgItemText(kTicks, "Ticks: " + std::to_string(ticks));
        // Stopping after three ticks gives the label a final text that the render test can wait
        // for and compare.
        if (ticks == 3) {
            KillTimer(id);
        }
    }
    void OnNotify(int id, const ControlNotification& notification) override
    {
        // Recorded before the base class is called, whose default handling adds the "notify" entry
        // that the click test looks for in events.
        lastNotificationId = id;
        lastNotification = notification;
        RecordingDialog::OnNotify(id, notification);
    }
};

void ClickAt(QWidget* target, QPoint at)
{
    // Sent directly and not queued, so the handlers have run by the time ClickAt returns. No
    // release follows, since the strip acts on the press alone.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

class DrawnControlTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureTestApplication(); }
};

TEST_F(DrawnControlTest, TheDrawnControlTakesThePlaceholdersRectangleIdTabOrderAndStacking)
{
    SampleWindow window;
    QWidget* placeholder = nullptr;
    struct Before
    {
        QRect rect;
        int stackIndex;
    } before{};
    {
        // The same template without the swap shows where the placeholder was.
        RecordingDialog plain(kTemplate);
        plain.Create();
        placeholder = plain.GetDlgItem(kPlaceholder);
        // Rectangle and index are copied while the plain dialog still exists; the placeholder is
        // destroyed with it at the end of this block. The index among the client's children stands
        // for the stacking order.
        before = {placeholder->geometry(), static_cast<int>(plain.Client()->children().indexOf(placeholder))};
    }
    window.Create();
    QWidget* client = window.Client();
    EXPECT_EQ(window.GetDlgItem(kPlaceholder), window.strip);
    EXPECT_EQ(window.strip->parentWidget(), client);
    EXPECT_EQ(window.strip->geometry(), before.rect);
    EXPECT_EQ(client->children().indexOf(window.strip), before.stackIndex);
    int withTheId = 0;
    for (const QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        withTheId += ControlId(child) == kPlaceholder ? 1 : 0;
    }
    EXPECT_EQ(withTheId, 1) << "the placeholder was left behind";
    EXPECT_EQ(window.strip->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(window.strip->isEnabled());
    EXPECT_FALSE(window.strip->isHidden());
    // Tab order is checked from both sides, so the strip has to be linked in exactly where the
    // placeholder was, between label and edit.
    EXPECT_EQ(window.GetDlgItem(kLabel)->nextInFocusChain(), window.strip);
    EXPECT_EQ(window.strip->nextInFocusChain(), window.GetDlgItem(kEdit));
}

TEST_F(DrawnControlTest, AHiddenDisabledPlaceholderGivesAHiddenDisabledControl)
{
    SampleWindow window;
    window.Create();
    auto* drawn = new SampleStrip;
    // The swap also works after Create, outside OnInitDialog. This placeholder lacks CS_TABSTOP,
    // hence the expected NoFocus.
    ASSERT_TRUE(ReplaceTemplateControl(window, kHiddenPlaceholder, drawn));
    EXPECT_EQ(window.GetDlgItem(kHiddenPlaceholder), drawn);
    EXPECT_TRUE(drawn->isHidden());
    EXPECT_FALSE(drawn->isEnabled());
    EXPECT_EQ(drawn->focusPolicy(), Qt::NoFocus);
}

TEST_F(DrawnControlTest, AnUnknownIdChangesNothing)
{
    SampleWindow window;
    window.Create();
    // Lives on the stack, so a failed swap must not give it a parent that would later delete it.
    SampleStrip loose;
    EXPECT_FALSE(ReplaceTemplateControl(window, 4242, &loose));
    EXPECT_EQ(loose.parentWidget(), nullptr);
    EXPECT_EQ(ControlId(&loose), 0);
    // Replacing a control by itself has to be refused before anything is removed, or the strip
    // would be destroyed as its own placeholder.
    EXPECT_FALSE(ReplaceTemplateControl(window, kPlaceholder, window.strip)) << "replaced by itself";
    EXPECT_EQ(window.GetDlgItem(kPlaceholder), window.strip);
}

TEST_F(DrawnControlTest, AClickOnTheDrawnControlReachesTheOwnersHandlersWithTheControlsId)
{
    SampleWindow window;
    window.Create();
    ClickAt(window.strip, QPoint(12, 9));
    EXPECT_EQ(window.lastNotificationId, kPlaceholder);
    EXPECT_EQ(window.lastNotification.code, kLeftButtonDown);
    EXPECT_EQ(window.lastNotification.value, 16000);
    EXPECT_EQ(window.lastNotification.x, 12);
    EXPECT_EQ(window.lastNotification.y, 9);
    // By default the code goes on to OnControlNotify.
    ASSERT_FALSE(window.events.empty());
    EXPECT_EQ(window.events.back(), "notify 1102 -725");

    SampleStrip loose;
    EXPECT_FALSE(NotifyOwner(&loose, {kLeftButtonDown})) << "a control that no dialog holds";
}

TEST_F(DrawnControlTest, AWindowWithADrawnControlATimerAndAWorkersSamplesRendersThemAll)
{
    SampleWindow window;
    window.Create();
    window.show();
    constexpr int kSamples = 48;
    // The handle is fetched on this thread and copied into the worker, which only posts. The index
    // is copied too, because the posted call runs after the loop has moved on.
    std::thread worker([handle = window.GetSafeHwnd(), &window] {
        for (int i = 0; i < kSamples; ++i) {
            PostToWindow(handle, [&window, i] { window.AddSample(i * 2); });
        }
    });
    worker.join();
    // All 48 posts are queued by now, and they run while this waits. The redraw count only has to
    // be above zero because requests are merged; with none pending, the last sample has been
    // handed to a repaint as well.
    ASSERT_TRUE(WaitFor(
        [&] {
            return window.strip->Count() == kSamples && window.ticks == 3 && window.redraws > 0 &&
                   !window.repaint->IsPending();
        },
        20s));
    EXPECT_EQ(window.GetDlgItemText(kTicks), "Ticks: 3");

    const QImage image = window.grab().toImage();
    SaveRender(image, QStringLiteral("drawn_control_window"));
    // The grab covers the whole window, so the strip's position is translated from its client area
    // into window coordinates.
    const QRect strip(window.strip->mapTo(&window, QPoint(0, 0)), window.strip->size());
    const auto isGreen = [](QRgb pixel) { return qGreen(pixel) > 200 && qRed(pixel) < 50; };
    // The first bar is empty, the last reaches almost to the top.
    EXPECT_EQ(image.pixel(strip.left() + 1, strip.bottom()), qRgb(0, 0, 0));
    EXPECT_TRUE(isGreen(image.pixel(strip.right() - 3, strip.bottom())));
    // The last sample is 47 * 2 = 94 percent, so its bar begins about 6 percent below the top and
    // covers the row at one tenth. Three pixels from the right edge keep clear of the gap after
    // the bar.
    EXPECT_TRUE(isGreen(image.pixel(strip.right() - 3, strip.top() + strip.height() / 10)));
    EXPECT_EQ(image.pixel(strip.left() + 1, strip.top()), qRgb(0, 0, 0));
    const QRect bars = InkBox(image.copy(strip), isGreen);
    // The first of the 48 bars has no height, so green can span about 47 / 48 of the width. The
    // limit of nine tenths leaves room for that and the gaps.
    EXPECT_GT(bars.width(), strip.width() * 9 / 10);
}

} // namespace
