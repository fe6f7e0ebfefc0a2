/*
 * Checks the probe bar's button for the scope window and the menu items that depend on a printer.
 * The printers come from a PrinterRecorder and the configured name from OvZEV.cfg; both have to be
 * in place before OpenWindow, since the menu is checked as it stands right after opening. Tests
 * with a table call TearDown and SetUp themselves to give each case a new window, while printers_
 * belongs to the test object and lives on through them.
 */
#include <QAbstractButton>
#include <filesystem>
#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "app/ZEV.h"
#include "platform/MessageBox.h"
#include "platform/PrinterRecorder.h"
#include "resources/Menus.h"
#include "resources/ProbeControlIds.h"
#include "support/ConditionWait.h"
#include "ui/probebar/PowerDlg.h"

namespace {

class ScopeCommandTest : public MainWindowTest
{
protected:
    // Two printers, so that falling back to the default "Office" can be told from using the
    // configured "Lab". Printed pages go to a PDF file.
    void OfferPrinters()
    {
        printers_.SetPrinters({"Office", "Lab"});
        printers_.SetDefaultPrinter("Office");
        printers_.RouteToPdf(Path("page.pdf"), 100);
    }

    PrinterRecorder printers_;
};

} // namespace

TEST_F(ScopeCommandTest, ProbeBarScopeButtonHidesAndShowsTheScope)
{
    CZEV_Dlg& window = OpenWindow();
    auto* bar = dynamic_cast<CPowerDlg*>(window.power);
    ASSERT_NE(bar, nullptr);
    auto* button = qobject_cast<QAbstractButton*>(bar->GetDlgItem(ProbeControlId::Scope));
    ASSERT_NE(button, nullptr);
    // A click on a disabled button does nothing in Qt, so the test waits until the bar has enabled
    // it.
    ASSERT_TRUE(WaitFor([&] { return button->isEnabled(); }));
    ASSERT_TRUE(window.scope->isVisible());
    window.scope->move(140, 260);
    button->click();
    EXPECT_FALSE(window.scope->isVisible());
    EXPECT_EQ(window.scope->windowTitle().toStdString(), "Gamma spectral");
    // Moved while hidden, so the check at the end tells the remembered place (140, 260) from the
    // one the window happens to have.
    window.scope->move(10, 10);
    button->click();
    EXPECT_TRUE(window.scope->isVisible());
    // Shown again where the operator left it.
    EXPECT_EQ(window.scope->pos(), QPoint(140, 260));
}

TEST_F(ScopeCommandTest, AFailingDefaultPrinterLookupIsReportedAtStartup)
{
    struct Case
    {
        bool lookupFails;
        bool reported;
    } cases[] = {{true, true}, {false, false}};
    // A failed lookup and having no default printer leave the menu in the same state; the first
    // alone is reported with a box.
    for (const Case& c : cases) {
        // The first pass discards the fixture that the framework has just set up; the last one set
        // up here is torn down by the framework as usual.
        TearDown();
        SetUp();
        if (c.lookupFails) {
            printers_.FailDefaultPrinterLookup();
        } else {
            printers_.SetNoDefaultPrinter();
        }
        CZEV_Dlg& window = OpenWindow();
        int reports = 0;
        // Boxes shown while the window opens are looked up in startupBoxes_. They are counted by
        // text, so other startup messages do not disturb the result.
        for (const RecordedMessageBox& box : startupBoxes_) {
            if (box.text == "No default printer!!!") {
                ++reports;
                EXPECT_NE(box.flags & MB_ICONEXCLAMATION, 0u);
            }
        }
        EXPECT_EQ(reports, c.reported ? 1 : 0) << c.lookupFails;
        EXPECT_FALSE(window.pMenu->IsItemEnabled(MenuId::PrintScopePicture)) << c.lookupFails;
        EXPECT_FALSE(window.pMenu->IsItemEnabled(MenuId::StackingAutoPrint)) << c.lookupFails;
        EXPECT_EQ(window.pMenu->GetMenuItemText(MenuId::SetPrinter), "&Set Printer");
    }
}

TEST_F(ScopeCommandTest, PagesGoToThePrinterTheMenuNames)
{
    struct Case
    {
        const char* configured;
        const char* used;
    } cases[] = {{"Lab", "Lab"}, {"Gone", "Office"}, {"none", "Office"}};
    // A configured printer that is offered is used; "Gone" is not on offer and "none" names no
    // printer here, so both fall back to the default.
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        OfferPrinters();
        // Written after SetUp and before OpenWindow, so the window finds the name when it starts.
        WriteFile(Path("OvZEV.cfg"), std::string("[uDrelLogger]\nPrinterUsed=") + c.configured + "\n");
        CZEV_Dlg& window = OpenWindow();
        EXPECT_EQ(window.pMenu->GetMenuItemText(MenuId::SetPrinter),
                  std::string("&Set Printer (") + c.used + ")");
        window.OnCommand(MenuId::PrintScopePicture, 0);
        const std::vector<RecordedPrinterOpen> opened = printers_.OpenedPrinters();
        ASSERT_FALSE(opened.empty()) << c.configured;
        // The recorder lives through all the cases, so the last entry is the one that belongs to
        // this print.
        EXPECT_EQ(opened.back().name, c.used) << c.configured;
        EXPECT_TRUE(opened.back().opened) << c.configured;
        EXPECT_TRUE(std::filesystem::exists(Path("page.pdf"))) << c.configured;
        EXPECT_TRUE(boxes_->Boxes().empty()) << c.configured;
    }
}

TEST_F(ScopeCommandTest, AReloadedMenuKeepsThePrinterItems)
{
    OfferPrinters();
    CZEV_Dlg& window = OpenWindow();
    window.OnCommand(MenuId::StackingAutoPrint, 0);
    // The reload must bring back the printer's name, the tick and the grey state from the
    // program's settings. It is done once with automatic printing on and once with it off, so a
    // fixed default could not pass both.
    window.ReloadMenuAndTexts();
    EXPECT_EQ(window.pMenu->GetMenuItemText(MenuId::SetPrinter), "&Set Printer (Office)");
    EXPECT_TRUE(window.pMenu->IsItemEnabled(MenuId::StackingAutoPrint));
    EXPECT_TRUE(window.pMenu->IsItemChecked(MenuId::StackingAutoPrint));
    EXPECT_FALSE(window.pMenu->IsItemEnabled(MenuId::PrintScopePicture));
    window.OnCommand(MenuId::StackingAutoPrint, 0);
    window.ReloadMenuAndTexts();
    EXPECT_FALSE(window.pMenu->IsItemChecked(MenuId::StackingAutoPrint));
    EXPECT_TRUE(window.pMenu->IsItemEnabled(MenuId::PrintScopePicture));
}
