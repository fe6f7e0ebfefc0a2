/*
 * Checks how the printer, automatic printing after stacking and the scope window show in the main
 * menu. A usable printer puts its name in brackets behind "Set Printer" and enables the print
 * items; automatic printing then greys the manual print item for as long as it is ticked. The
 * tests arrange a PrinterRecorder, open the window, send menu commands and read the state back
 * from pMenu.
 */
#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "app/ZEV.h"
#include "platform/MessageBox.h"
#include "platform/PrinterRecorder.h"
#include "resources/Menus.h"

namespace {

class ScopeMenuTest : public MainWindowTest
{
protected:
    // Left as constructed it offers no printer, which the first test relies on.
    PrinterRecorder printers_;
};

} // namespace

TEST_F(ScopeMenuTest, NoPrinterKeepsThePrintItemsGrey)
{
    CZEV_Dlg& window = OpenWindow();
    EXPECT_FALSE(window.pMenu->IsItemEnabled(MenuId::PrintScopePicture));
    EXPECT_FALSE(window.pMenu->IsItemEnabled(MenuId::StackingAutoPrint));
    EXPECT_EQ(window.pMenu->GetMenuItemText(MenuId::SetPrinter), "&Set Printer");
    // With nothing to choose from, "Set Printer" says so instead of opening an
    // empty print-setup dialog, and the configured printer stays.
    const std::string configured = theApp.session.printerName;
    // The name is noted before the command, so a setup that blanks or replaces it would be
    // noticed.
    window.OnCommand(MenuId::SetPrinter, 0);
    EXPECT_TRUE(printers_.PrintSetups().empty());
    ASSERT_EQ(boxes_->Count(), 1u);
    EXPECT_EQ(boxes_->Last().text, "No printer installed !!!");
    EXPECT_EQ(boxes_->Last().flags & 0xF0, static_cast<unsigned>(MB_ICONEXCLAMATION));
    EXPECT_EQ(theApp.session.printerName, configured);
    EXPECT_FALSE(window.pMenu->IsItemEnabled(MenuId::PrintScopePicture));
    // Choosing a printer that cannot be had leaves them grey too.
    printers_.SetPrinters({"Office"});
    // "Gone" is not among the printers offered, so the choice can be made but not used.
    printers_.ChoosePrinter("Gone");
    window.OnCommand(MenuId::SetPrinter, 0);
    // The chosen name is kept in the session all the same; the menu shows no name because no
    // printer is in use.
    EXPECT_EQ(theApp.session.printerName, "Gone");
    EXPECT_FALSE(window.pMenu->IsItemEnabled(MenuId::PrintScopePicture));
    EXPECT_EQ(window.pMenu->GetMenuItemText(MenuId::SetPrinter), "&Set Printer");
}

TEST_F(ScopeMenuTest, MenuNamesThePrinterUsed)
{
    printers_.SetPrinters({"Office", "Lab"});
    printers_.SetDefaultPrinter("Office");
    struct Case
    {
        const char* configured;
        const char* shown;
    } cases[] = {{"none", "Office"}, {"Lab", "Lab"}, {"Gone", "Office"}};
    // "none" and a printer no longer offered both lead to the default, while an offered one is
    // taken as configured. Each case opens its own window, because the choice is made from the
    // configuration at startup.
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        printers_.SetPrinters({"Office", "Lab"});
        printers_.SetDefaultPrinter("Office");
        printers_.RouteToPdf(Path("page.pdf"));
        // SetUp has to come before this and OpenWindow after it, so that the new window reads the
        // configured name.
        WriteFile(Path("OvZEV.cfg"), std::string("[uDrelLogger]\nPrinterUsed=") + c.configured + "\n");
        CZEV_Dlg& window = OpenWindow();
        EXPECT_EQ(window.pMenu->GetMenuItemText(MenuId::SetPrinter),
                  std::string("&Set Printer (") + c.shown + ")")
            << c.configured;
        EXPECT_TRUE(window.pMenu->IsItemEnabled(MenuId::PrintScopePicture)) << c.configured;
    }
}

TEST_F(ScopeMenuTest, StackingAutoPrintGreysTheMenuPrint)
{
    // A usable printer is needed here: without one the print item would be grey from the start and
    // the effect of the toggle could not be seen.
    printers_.SetPrinters({"Office"});
    printers_.SetDefaultPrinter("Office");
    printers_.RouteToPdf(Path("page.pdf"));
    CZEV_Dlg& window = OpenWindow();
    EXPECT_TRUE(window.pMenu->IsItemEnabled(MenuId::PrintScopePicture));
    window.OnCommand(MenuId::StackingAutoPrint, 0);
    EXPECT_TRUE(window.pMenu->IsItemChecked(MenuId::StackingAutoPrint));
    EXPECT_FALSE(window.pMenu->IsItemEnabled(MenuId::PrintScopePicture));
    // The same command switches it off again, and the print item comes back without another choice
    // of printer.
    window.OnCommand(MenuId::StackingAutoPrint, 0);
    EXPECT_FALSE(window.pMenu->IsItemChecked(MenuId::StackingAutoPrint));
    EXPECT_TRUE(window.pMenu->IsItemEnabled(MenuId::PrintScopePicture));
}

TEST_F(ScopeMenuTest, ExtendedScopeToolShowsAndHidesTheScope)
{
    CZEV_Dlg& window = OpenWindow();
    ASSERT_NE(window.scope, nullptr);
    EXPECT_TRUE(window.scope->isVisible());
    EXPECT_EQ(window.scope->windowTitle().toStdString(), "Channel");
    // One command serves both ways: it hides the scope, which is visible after startup, and the
    // second call shows it again.
    window.OnCommand(MenuId::ExtendedScope, 0);
    EXPECT_FALSE(window.scope->isVisible());
    window.OnCommand(MenuId::ExtendedScope, 0);
    EXPECT_TRUE(window.scope->isVisible());
}
