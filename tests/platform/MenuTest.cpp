/*
 * Checks that a menu built from a template passes a chosen item on by its id, either to the window
 * it is set on as a recorded command or to a handler given at load time. Apart from the system
 * menu test, each test loads the same small template and then chooses items by id instead of
 * clicking them. Where a window takes part, it is created first, then the menu is loaded, and only
 * then is the menu set on the window. The remaining checks cover item states, the room the bar
 * takes and the system menu.
 */
#include <QMenuBar>
#include <gtest/gtest.h>

#include "RecordingDialog.h"
#include "platform/Menu.h"
#include "support/TestApplication.h"

namespace {

using Events = std::vector<std::string>;

// Nests one popup inside another, so that a lookup by id has to descend past the first level:
// 32775 lies two popups deep, 100 only one. "LAS 20 " ends in a space that the text lookup must
// give back unchanged.
MenuTemplate FileMenu()
{
    MenuTemplate m;
    m.id = 129;
    m.popups = {MenuPopup("&File", {MenuCommand("&Open", 100),
                                    MenuPopup("E&xport to",
                                              {MenuCommand("SEG-2", 32774), MenuCommand("LAS 20 ", 32775)}),
                                    MenuSeparator(), MenuCommand("&Print Scope Picture", 115)}),
                MenuPopup("&Tools", {MenuCommand("&Communication", 32771)})};
    return m;
}

DialogTemplate Window()
{
    DialogTemplate t;
    t.cx = 100;
    t.cy = 50;
    t.style = DS_CAPTION | DS_SYSMENU | DS_RESIZABLE;
    return t;
}

TEST(Menus, ItemsReachTheWindowByIdWhereverTheyAreNested)
{
    EnsureTestApplication();
    RecordingDialog window(Window());
    window.Create();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(FileMenu(), nullptr));
    window.SetMenu(&menu);
    EXPECT_TRUE(menu.TriggerItem(32775));
    EXPECT_TRUE(menu.TriggerItem(100));
    // An id that no item carries gives false and leaves no event, as the next comparison shows.
    EXPECT_FALSE(menu.TriggerItem(999));
    EXPECT_EQ(window.events, (Events{"command 32775 0", "command 100 0"}));
    EXPECT_EQ(menu.GetMenuItemText(32775), "LAS 20 ");
}

TEST(Menus, GreyedItemsCannotBeChosenAndStatesReadBack)
{
    EnsureTestApplication();
    RecordingDialog window(Window());
    window.Create();
    CMenu menu;
    menu.LoadMenu(FileMenu(), nullptr);
    window.SetMenu(&menu);
    // EnableMenuItem returns the state from before the call, so graying twice gives first
    // MF_ENABLED and then MF_GRAYED.
    EXPECT_EQ(menu.EnableMenuItem(115, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(menu.EnableMenuItem(115, MF_GRAYED), MF_GRAYED);
    EXPECT_FALSE(menu.IsItemEnabled(115));
    EXPECT_FALSE(menu.TriggerItem(115));
    EXPECT_TRUE(window.events.empty());
    menu.EnableMenuItem(115, MF_ENABLED);
    EXPECT_TRUE(menu.TriggerItem(115));

    EXPECT_EQ(menu.CheckMenuItem(32771, MF_CHECKED), MF_UNCHECKED);
    EXPECT_TRUE(menu.IsItemChecked(32771));
    EXPECT_EQ(menu.CheckMenuItem(32771, MF_UNCHECKED), MF_CHECKED);
    // An id that is not in the menu gives -1 instead of an earlier state.
    EXPECT_EQ(menu.EnableMenuItem(4242, MF_GRAYED), -1);

    EXPECT_TRUE(menu.SetMenuItemText(32771, "Printer: PDF"));
    EXPECT_EQ(menu.GetMenuItemText(32771), "Printer: PDF");
}

TEST(Menus, TheMenuBarSitsAboveAClientAreaThatKeepsItsSize)
{
    EnsureTestApplication();
    RecordingDialog window(Window());
    window.Create();
    const QSize client = window.Client()->size();
    CMenu menu;
    menu.LoadMenu(FileMenu(), nullptr);
    window.SetMenu(&menu);
    ASSERT_NE(window.findChild<QMenuBar*>(), nullptr);
    const int bar = window.findChild<QMenuBar*>()->height();
    EXPECT_GT(bar, 0);
    EXPECT_EQ(window.Client()->size(), client);
    // The client area moves down by the height of the bar and keeps its size, so the window has to
    // grow by that height.
    EXPECT_EQ(window.Client()->y(), bar);
    EXPECT_EQ(window.minimumHeight(), client.height() + bar)
        << "the smallest size keeps the whole client area";

    // Reloading the menu replaces the bar rather than stacking a second one.
    CMenu again;
    again.LoadMenu(FileMenu(), nullptr);
    window.SetMenu(&again);
    Pump();
    EXPECT_EQ(window.findChildren<QMenuBar*>().size(), 1);
    EXPECT_EQ(window.Client()->size(), client);
}

TEST(Menus, TheSystemMenuItemReachesOnSysCommand)
{
    EnsureTestApplication();
    RecordingDialog window(Window());
    window.Create();
    CMenu* system = window.GetSystemMenu();
    ASSERT_NE(system, nullptr);
    // Asking again gives the same menu object, so items appended through one pointer belong to the
    // menu that later callers get.
    EXPECT_EQ(window.GetSystemMenu(), system);
    EXPECT_TRUE(system->AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(system->AppendMenu(MF_STRING, 0x10, "&About ZEV..."));
    EXPECT_TRUE(system->TriggerItem(0x10));
    // The id 0x10 appears as 16 because the recorder writes decimal numbers.
    EXPECT_EQ(window.events, (Events{"syscommand 16"}));
}

TEST(Menus, ChoosingACheckedItemLeavesItsCheckMarkToTheProgram)
{
    EnsureTestApplication();
    CMenu menu;
    std::vector<bool> seen;
    menu.LoadMenu(FileMenu(), [&menu, &seen](int id) { seen.push_back(menu.IsItemChecked(id)); });
    menu.CheckMenuItem(32771, MF_CHECKED);
    // A checkable QAction in Qt flips its own mark when triggered. The expected {true, false}
    // rules that out for these items: the mark changes only through CheckMenuItem.
    EXPECT_TRUE(menu.TriggerItem(32771));
    menu.CheckMenuItem(115, MF_UNCHECKED);
    EXPECT_TRUE(menu.TriggerItem(115));
    EXPECT_EQ(seen, (std::vector<bool>{true, false})) << "the handler sees the mark as it was";
    EXPECT_TRUE(menu.IsItemChecked(32771));
    EXPECT_FALSE(menu.IsItemChecked(115));
    EXPECT_EQ(menu.CheckMenuItem(32771, MF_UNCHECKED), MF_CHECKED);
}

} // namespace
