/*
 * Checks the resource tables through the calls the program uses: a menu is loaded and its items
 * triggered by id, and strings are looked up by id and language. Ids that no table holds are
 * looked up as well, to fix what a caller gets for them.
 */
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/Menu.h"
#include "resources/DialogTemplates.h"
#include "resources/Menus.h"
#include "resources/StringTable.h"
#include "support/TestApplication.h"

namespace {

TEST(ResourceTables, EveryMainMenuCommandIsReachableByItsId)
{
    EnsureTestApplication();
    // The handler given to LoadMenu appends here, so the list shows which commands fired and in
    // what order.
    std::vector<int> chosen;
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(MainMenu(), [&chosen](int id) { chosen.push_back(id); }));
    struct Case
    {
        int id;
        const char* text;
    };
    const Case cases[] = {{MenuId::Open, "&Open"},
                          {MenuId::NewLog, "&New log."},
                          {MenuId::ExportSeg2, "SEG-2"},
                          {MenuId::ExportLas, "LAS 20 "},
                          {MenuId::PrintScopePicture, "&Print Scope Picture"},
                          {MenuId::StackingAutoPrint, "&Stacking Auto Print"},
                          {MenuId::SetPrinter, "&Set Printer"},
                          {MenuId::Exit, "&Exit"},
                          {MenuId::Communication, "&Communication"},
                          {MenuId::ExtendedScope, "Extended Scope Tool"}};
    for (const auto& c : cases) {
        // The text is compared as stored, with its ampersand and any trailing blank, as in "LAS 20
        // ".
        EXPECT_EQ(menu.GetMenuItemText(c.id), c.text);
        EXPECT_TRUE(menu.TriggerItem(c.id)) << c.id;
    }
    // One call of the handler for each triggered item; the check also guards front() against an
    // empty list.
    ASSERT_EQ(chosen.size(), std::size(cases));
    // The first case is Open, so this pins that command to the number 100.
    EXPECT_EQ(chosen.front(), 100);
}

TEST(ResourceTables, TheAboutItemTextFollowsTheUsersLanguage)
{
    EXPECT_EQ(LoadResourceString(kIdsAboutBox, 0x0809), "&About ZEV..."); // English (United Kingdom)
    EXPECT_EQ(LoadResourceString(kIdsAboutBox, 0x040C), "&About ZEV..."); // French
    // The literal is split because a hex escape runs on over hex digits: unsplit, the "be" of
    // "ber" would be read as part of it.
    EXPECT_EQ(LoadResourceString(kIdsAboutBox, 0x0407), "&\xDC"
                                                        "ber uDrelLogger..."); // German, Windows-1252
    // An unknown id gives an empty text here, and a null pointer for a dialog template below.
    EXPECT_EQ(LoadResourceString(12345), "");
    EXPECT_EQ(FindDialogTemplate(12345), nullptr);
}

} // namespace
