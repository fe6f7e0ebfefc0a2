/*
 * Checks that a window's placement can be set, read back, encoded and refused when its rectangle
 * is unusable, and that anchored controls follow a resize. The tests build a RecordingDialog from
 * one shared template, call Create before anything else, and pump events after a change of show
 * state so that the window has taken it on before it is queried. The rectangle is given by its
 * edges, so width and height are differences that can be zero, negative or too large for an int.
 */
#include <gtest/gtest.h>

#include <limits>

#include "RecordingDialog.h"
#include "platform/WindowPlacement.h"
#include "support/TestApplication.h"

namespace {

// The template shared by the tests below. The anchor test looks up its three controls by the ids
// 1017, 1597 and 1, so these must stay in step with it.
DialogTemplate Resizable()
{
    DialogTemplate t;
    t.cx = 200;
    t.cy = 100;
    t.style = DS_CAPTION | DS_SYSMENU | DS_RESIZABLE;
    t.controls = {{1017, ControlKind::Frame, "", 3, 10, 194, 70, CS_NONE},
                  {1597, ControlKind::Progress, "", 4, 85, 192, 11, CS_NONE},
                  {1, ControlKind::PushButton, "OK", 150, 2, 40, 8, CS_NONE}};
    return t;
}

TEST(WindowPlacement, APlacementReadBackIsTheOneSetAndSurvivesTheCodec)
{
    EnsureTestApplication();
    RecordingDialog window(Resizable());
    window.Create();
    window.show();
    Pump();
    WindowPlacement wanted;
    wanted.length = 44;
    wanted.showCmd = SW_SHOWNORMAL;
    // Edges, not a size: 540 - 40 makes the window 500 wide and 430 - 30 makes it 400 high.
    wanted.left = 40;
    wanted.top = 30;
    wanted.right = 540;
    wanted.bottom = 430;
    ASSERT_TRUE(SetWindowPlacement(window, wanted));
    Pump();
    const WindowPlacement got = GetWindowPlacement(window);
    EXPECT_EQ(got.length, 44);
    EXPECT_EQ(got.showCmd, SW_SHOWNORMAL);
    // Comparing arrays checks the four edges in one step and shows whether they were shifted or
    // resized.
    EXPECT_EQ((std::array{got.left, got.top, got.right, got.bottom}), (std::array{40, 30, 540, 430}));
    EXPECT_TRUE(IsPlacementValid(got));

    // The decoded placement is encoded once more and the bytes are compared, so a value that
    // decoding lost or changed shows up as a difference.
    const auto bytes = EncodePlacement(got);
    const WindowPlacement decoded = DecodePlacement(bytes);
    EXPECT_EQ(EncodePlacement(decoded), bytes);
}

TEST(WindowPlacement, AnEmptyOrUnrepresentableRectangleIsRefusedAndMovesNothing)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Each case spoils one dimension and keeps the other at 50, so a refusal can be traced to that
    // dimension. The widths of the first two are 100 - 100 = 0 and 50 - 100 = -50. In the last two
    // the difference exceeds the largest int, 2147483647: the width is 2147483647 + 10 and the
    // height is 50 + 2147483648.
    const struct
    {
        const char* name;
        int left, top, right, bottom;
    } cases[] = {
        {"empty", 100, 0, 100, 50},
        {"inverted", 100, 0, 50, 50},
        // Damaged window-state files: the width or height does not fit an int.
        {"wider than an int", -10, 0, kMax, 50},
        {"taller than an int", 0, kMin, 50, 10},
    };
    EnsureTestApplication();
    for (const auto& c : cases) {
        RecordingDialog window(Resizable());
        window.Create();
        // Taken after Create, so the comparison below shows that a refused placement leaves even a
        // window that was not yet shown where it was.
        const QRect before = window.geometry();
        WindowPlacement placement;
        placement.length = 44;
        placement.left = c.left;
        placement.top = c.top;
        placement.right = c.right;
        placement.bottom = c.bottom;
        EXPECT_FALSE(SetWindowPlacement(window, placement)) << c.name;
        EXPECT_EQ(window.geometry(), before) << c.name;
    }
}

// A placement carries the window's show state: applying it shows the window
// in that state, as a window restored from its saved placement expects.
TEST(WindowPlacement, TheShowCommandOfAPlacementShowsTheWindowInThatState)
{
    EnsureTestApplication();
    // The state expected after the placement is applied. A minimised window still counts as
    // visible in Qt, hence true in both columns for SW_SHOWMINIMIZED.
    struct Case
    {
        std::int32_t showCmd;
        bool visible;
        bool minimised;
        bool maximised;
    };
    const Case cases[] = {
        {SW_SHOWNORMAL, true, false, false},
        {SW_SHOWMINIMIZED, true, true, false},
        {SW_SHOWMAXIMIZED, true, false, true},
        {SW_HIDE, false, false, false}, // visibility is left as it was
    };
    for (const auto& c : cases) {
        // A new window for each case, so that the state left by one show command cannot carry over
        // into the next.
        RecordingDialog window(Resizable());
        window.Create();
        // The window has to start hidden: then a visible window at the end was shown by the
        // placement, and for SW_HIDE "as it was" means hidden.
        ASSERT_TRUE(window.isHidden());
        WindowPlacement placement;
        placement.length = 44;
        placement.showCmd = c.showCmd;
        placement.left = 40;
        placement.top = 30;
        placement.right = 540;
        placement.bottom = 430;
        ASSERT_TRUE(SetWindowPlacement(window, placement));
        Pump();
        EXPECT_EQ(window.isVisible(), c.visible) << "show command " << c.showCmd;
        EXPECT_EQ(window.isMinimized(), c.minimised) << "show command " << c.showCmd;
        EXPECT_EQ(window.isMaximized(), c.maximised) << "show command " << c.showCmd;
    }
}

// A window stores its placement when it is hidden, and shows itself later by
// applying that placement unchanged: a hidden window's placement must say
// "normal", not "hidden", or the window could never come back.
TEST(WindowPlacement, APlacementTakenFromAHiddenWindowShowsItAgainWhenApplied)
{
    EnsureTestApplication();
    RecordingDialog window(Resizable());
    window.Create();
    window.show();
    Pump();
    window.hide();
    Pump();
    // Taken while the window is hidden, and applied below without a change, just as a stored
    // placement would be.
    const WindowPlacement stored = GetWindowPlacement(window);
    EXPECT_EQ(stored.showCmd, SW_SHOWNORMAL);
    ASSERT_TRUE(SetWindowPlacement(window, stored));
    Pump();
    EXPECT_TRUE(window.isVisible());
}

TEST(ResizableAnchors, AnchoredControlsFollowTheirShareOfTheGrowthAndTheStartSizeIsTheLeast)
{
    EnsureTestApplication();
    RecordingDialog window(Resizable());
    window.Create();
    window.show();
    const QSize start = window.size();
    // The start size is also the minimum, so the window can only grow from here and the growth
    // handed to the anchors is not negative.
    EXPECT_EQ(window.minimumSize(), start);

    // The start geometries are kept before any anchor is added, as the expected positions are
    // worked out from them.
    const QRect frame = window.GetDlgItem(1017)->geometry();
    const QRect bar = window.GetDlgItem(1597)->geometry();
    const QRect ok = window.GetDlgItem(1)->geometry();
    window.AddAnchor(1017, TOP_LEFT, BOTTOM_RIGHT);
    window.AddAnchor(1597, BOTTOM_LEFT, BOTTOM_RIGHT);
    // The numbers are percentages of the growth. Of the 100 added to the width, the left edge
    // takes 50 and the right edge 100, so the button moves by 50 and becomes 50 wider. Both
    // vertical shares are 0, so the extra 40 in height does not touch it.
    window.AddAnchor(1, AnchorPoint{50, 0}, AnchorPoint{100, 0});
    window.resize(start + QSize(100, 40));

    // Top left stays and bottom right takes the whole growth, so the frame becomes 100 wider and
    // 40 higher. Nothing is pumped after the resize, so the layout has to be done when it returns.
    EXPECT_EQ(window.GetDlgItem(1017)->geometry(), frame.adjusted(0, 0, 100, 40));
    // Both anchors lie on the bottom edge: the bar moves down by the full 40 and keeps its height,
    // while its width grows by 100.
    EXPECT_EQ(window.GetDlgItem(1597)->geometry(), bar.translated(0, 40).adjusted(0, 0, 100, 0));
    EXPECT_EQ(window.GetDlgItem(1)->geometry(), ok.translated(50, 0).adjusted(0, 0, 50, 0));

    window.resize(start);
    EXPECT_EQ(window.GetDlgItem(1017)->geometry(), frame)
        << "back to the start size, back to the start layout";
}

} // namespace
