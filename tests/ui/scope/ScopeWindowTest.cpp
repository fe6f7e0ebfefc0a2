/*
 * Runs the whole scope window with a counting command sender and recorders for message boxes and
 * printers. The tests put a value into a control and then call the handler the platform would
 * call, and read the outcome from the controls, the global settings and the picture. For the spins
 * the order matters: each click moves the shown value, and the end of the scroll puts it into
 * effect. Printing goes to a PDF that is turned back into an image and measured.
 */
#include <QComboBox>
#include <QProcess>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/ZEV.h"
#include "platform/Controls.h"
#include "platform/MessageBoxRecorder.h"
#include "platform/PrinterRecorder.h"
#include "platform/ProgramFolder.h"
#include "resources/ScopeWindowIds.h"
#include "settings/SettingsGlobals.h"
#include "stream/CommandSender.h"
#include "stream/EnergyScale.h"
#include "support/ConditionWait.h"
#include "support/NumericLocale.h"
#include "support/TestApplication.h"
#include "ui/RenderCheck.h"
#include "ui/scope/PWideDlg.h"
#include "ui/scope/ScopePicture.h"
#include "ui/scope/ScopePrint.h"
#include "ui/scope/ScopeScale.h"

namespace {

// Stands in for the link to the probe: it counts Cmd9, ignores Cmd1 and reports nothing pending.
struct CountingSender : CommandSender
{
    void SendCmd1() override {}
    void SendCmd9() override { ++cmd9; }
    bool CommandPending() const override { return false; }
    int cmd9 = 0;
};

// The window with its handlers in reach, as the platform calls them.
class TestScope : public CPWideDlg
{
public:
    using CPWideDlg::OnControlNotify;
    using CPWideDlg::OnOK;
    using CPWideDlg::OnTimer;
    using CPWideDlg::OnVScroll;
};

std::vector<std::uint8_t> LineBlock(int traceLength, double mev, std::uint16_t counts)
{
    // Both layouts fill their block to the last byte: 12 + 2 x 250 = 512 and 24 + 2 x 500 = 1024.
    const int n = traceLength == 1 ? 250 : 500;
    const std::size_t offset = traceLength == 1 ? 12 : 24;
    std::vector<std::uint8_t> block(traceLength == 1 ? 512 : 1024, 0);
    block[0] = 0xE8; // 1000 ms
    block[1] = 0x03;
    // Picks the channel nearest to the energy; all the others stay at zero.
    const int at = static_cast<int>(std::lround(EnergyChannel(mev, n)));
    block[offset + 2 * at] = static_cast<std::uint8_t>(counts & 0xFF);
    block[offset + 2 * at + 1] = static_cast<std::uint8_t>(counts >> 8);
    return block;
}

// Gives each test its own window, set up from known settings.
class ScopeWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        // The process id keeps test runs going on at the same time out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("zev_scope_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        SetProgramFolder(folder_.string());
        // These globals outlive a test, so they are set afresh before each window is made; what
        // one test leaves behind can't reach the next.
        g_settings.scopeMaximumLevel = 100;
        g_settings.scopeCursorLevel = 146;
        g_settings.scopeSpotType = 0;
        g_settings.calibrationOn = true;
        g_settings.autoTempOn = 0;
        g_settings.manualEhtComp = 100;
        window_ = std::make_unique<TestScope>();
        // The window gets a plain pointer to the sender, which must stay alive as long as the
        // window.
        window_->commands = &sender_;
        ASSERT_TRUE(window_->Create());
        window_->SetScopeSession(16000);
        window_->show();
    }
    // Destroys the window while the sender and the message box recorder still exist.
    void TearDown() override { window_.reset(); }

    // Gives null if the control with this id isn't a combo box.
    QComboBox* Combo(int id) { return qobject_cast<QComboBox*>(window_->GetDlgItem(id)); }
    // Sets the choice and then passes on the selection notice by hand, since the handler under
    // test is the one behind OnControlNotify.
    void Choose(int id, int index)
    {
        Combo(id)->setCurrentIndex(index);
        window_->OnControlNotify(id, CBN_SELCHANGE);
    }

    std::filesystem::path folder_;
    CountingSender sender_;
    MessageBoxRecorder boxes_;
    std::unique_ptr<TestScope> window_;
};

} // namespace

using namespace ScopeWindowId;

TEST_F(ScopeWindowTest, ShowsASpectrumAndRendersTheWindow)
{
    // The start-up clear comes first.
    ASSERT_TRUE(WaitFor([&] { return !window_->IsTimerActive(CPWideDlg::kStartTimer); }));
    // One line of 60 counts in 1 s, so 60 cps on a full scale of 100.
    const std::vector<std::uint8_t> block = LineBlock(2, 1.46, 60);
    window_->UpdateSpectrum(block, 512, 2, true);
    EXPECT_EQ(window_->scope->ChannelCount(), 500);
    // Drawing happens later than UpdateSpectrum, so the picture is read once it has been drawn and
    // no redraw is pending.
    ASSERT_TRUE(
        WaitFor([&] { return window_->scope->DrawCount() > 0 && !window_->scope->IsRedrawPending(); }));
    SaveRender(window_->grab().toImage(), "scope_window");
    const QImage& picture = window_->scope->Picture();
    const int x = EnergyX(1.46, picture.width());
    bool found = false;
    // The line stands at its channel, which may be a few pixels from the exact energy. At 60 of
    // 100 its peak lies about 40 percent down, so the upper half is enough to search.
    for (int dx = -3; dx <= 3 && !found; ++dx) {
        for (int y = 0; y < picture.height() / 2 && !found; ++y) {
            found = picture.pixel(x + dx, y) == ScopeColour::Latest;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(ScopeWindowTest, FullScaleComboTakesOnlyListedValues)
{
    QComboBox* combo = Combo(FullScale);
    // One entry for each listed full scale, from 1 to 1000.
    ASSERT_EQ(combo->count(), 8);
    EXPECT_EQ(combo->currentText().toStdString(), "100");
    Choose(FullScale, 0);
    // The first entry stores 1 and is shown as "LOG"; it stands for the logarithmic scale.
    EXPECT_EQ(g_settings.scopeMaximumLevel, 1);
    Choose(FullScale, 7);
    EXPECT_EQ(g_settings.scopeMaximumLevel, 1000);
    // A configured value outside the list becomes the choice in view.
    g_settings.scopeMaximumLevel = 0;
    // Starting the session reads the setting again. 0 isn't in the list, so both the setting and
    // the choice in view go to the first entry.
    window_->SetScopeSession(16000);
    EXPECT_EQ(g_settings.scopeMaximumLevel, 1);
    EXPECT_EQ(combo->currentText().toStdString(), "LOG");
}

TEST_F(ScopeWindowTest, LeavingLiveRestartsTheAverage)
{
    const std::vector<std::uint8_t> block = LineBlock(1, 1.76, 20);
    window_->UpdateSpectrum(block, 256, 1, true);
    // A second spectrum makes the count 2, so the drop to 0 below is plain to see.
    window_->UpdateSpectrum(block, 256, 1, true);
    EXPECT_EQ(window_->scope->SpectraCount(), 2u);
    // The fixture starts with spot type 0, Live. Leaving it empties the average, so what is shown
    // from now on holds spectra taken after the change.
    Choose(Spot, 2); // Live -> Both
    EXPECT_EQ(g_settings.scopeSpotType, 2);
    EXPECT_EQ(window_->scope->SpectraCount(), 0u);
    window_->UpdateSpectrum(block, 256, 1, true);
    Choose(Spot, 1); // Both -> Stack keeps it
    EXPECT_EQ(window_->scope->SpectraCount(), 1u);
}

TEST_F(ScopeWindowTest, CursorEntryAndSpin)
{
    // 9 and 0.01 lie outside the axis and are brought to its ends, 3.00 and 0.06, in the text as
    // well as in the setting.
    struct Case
    {
        const char* typed;
        const char* shown;
        int level;
    } cases[] = {{"0.29", "0.29", 29}, {"0.57", "0.57", 57}, {"9", "3.00", 300}, {"0.01", "0.06", 6}};
    for (const Case& c : cases) {
        window_->SetDlgItemText(Cursor, c.typed);
        // The entry is taken when the field loses the focus, not while it is being typed.
        window_->OnControlNotify(Cursor, EN_KILLFOCUS);
        EXPECT_EQ(window_->GetDlgItemText(Cursor), c.shown) << c.typed;
        EXPECT_EQ(g_settings.scopeCursorLevel, c.level) << c.typed;
    }
    // Text that isn't a number is replaced by the value in force, here the 0.06 of the last case.
    window_->SetDlgItemText(Cursor, "abc");
    window_->OnControlNotify(Cursor, EN_KILLFOCUS);
    EXPECT_EQ(window_->GetDlgItemText(Cursor), "0.06"); // kept
    window_->SetDlgItemText(Cursor, "2.995");
    // 2.995 rounds to level 300, the top of the range, so the step up has nowhere further to go.
    window_->OnVScroll(SB_LINEUP, CursorSpin, CursorSpin);
    EXPECT_EQ(window_->GetDlgItemText(Cursor), "3.00");
    EXPECT_EQ(g_settings.scopeCursorLevel, 6); // moves at the end of the click only
    window_->OnVScroll(SB_ENDSCROLL, CursorSpin, CursorSpin);
    EXPECT_EQ(g_settings.scopeCursorLevel, 300);
    // A step is one level of 0.01 MeV: 28 becomes 29, counted from the text in the field and not
    // from the stored 300.
    window_->SetDlgItemText(Cursor, "0.28");
    window_->OnVScroll(SB_LINEUP, CursorSpin, CursorSpin);
    window_->OnVScroll(SB_ENDSCROLL, CursorSpin, CursorSpin);
    EXPECT_EQ(g_settings.scopeCursorLevel, 29);
}

TEST_F(ScopeWindowTest, NumbersKeepTheirPointUnderADecimalCommaLocale)
{
    // Set before the spectrum arrives, so the texts checked below are written under the comma
    // locale.
    const auto locale = DecimalCommaLocale();
    ASSERT_TRUE(locale.IsActive())
        << "no decimal-comma locale installed; scripts/setup generates de_DE.UTF-8";
    window_->UpdateSpectrum(LineBlock(1, 1.46, 10), 256, 1, true);
    EXPECT_EQ(window_->GetDlgItemText(Temperature), "0.00");
    EXPECT_EQ(window_->GetDlgItemText(Voltage), " 900.0");
    // The spin must read "0.28" back with its point. A reader that follows the locale would stop
    // at the point and see 0.
    window_->SetDlgItemText(Cursor, "0.28");
    window_->OnVScroll(SB_LINEUP, CursorSpin, CursorSpin);
    EXPECT_EQ(window_->GetDlgItemText(Cursor), "0.29");
    window_->CheckDlgButton(AutoCompensation, 0);
    window_->OnCommand(AutoCompensation, 0);
    window_->OnVScroll(SB_LINEUP, VoltageSpin, VoltageSpin);
    window_->OnVScroll(SB_ENDSCROLL, VoltageSpin, VoltageSpin);
    // One step takes the compensation from 100 to 101. Each step is worth 0.5, and 100 corresponds
    // to 950.0.
    EXPECT_EQ(window_->GetDlgItemText(Voltage), " 950.5");
    SaveRender(window_->grab().toImage(), "scope_window_comma_locale");
}

TEST_F(ScopeWindowTest, ManualHighVoltageSendsTheCommandAtTheEnd)
{
    // Setting the check mark alone doesn't run the handler, so OnCommand follows it.
    window_->CheckDlgButton(AutoCompensation, 0);
    window_->OnCommand(AutoCompensation, 0);
    EXPECT_EQ(g_settings.autoTempOn, 0);
    EXPECT_TRUE(window_->IsDlgItemEnabled(VoltageSpin));
    window_->OnVScroll(SB_LINEUP, VoltageSpin, VoltageSpin);
    window_->OnVScroll(SB_LINEUP, VoltageSpin, VoltageSpin);
    // The clicks so far have sent nothing; a longer run on the spin therefore ends in a single
    // command.
    EXPECT_EQ(sender_.cmd9, 0);
    window_->OnVScroll(SB_ENDSCROLL, VoltageSpin, VoltageSpin);
    // Two clicks up from the 100 set by the fixture.
    EXPECT_EQ(g_settings.manualEhtComp, 102);
    EXPECT_EQ(sender_.cmd9, 1);
    // The new value must have reached the shared parameters as well as the settings.
    EXPECT_EQ(SnapshotParams().ehtValue, 102);
    EXPECT_EQ(window_->GetDlgItemText(Voltage), " 951.0");
    // Automatic compensation locks the spin.
    window_->CheckDlgButton(AutoCompensation, 1);
    window_->OnCommand(AutoCompensation, 0);
    // A click on the locked spin is ignored by the handler itself, not just kept away by the
    // greyed control.
    window_->OnVScroll(SB_LINEUP, VoltageSpin, VoltageSpin);
    EXPECT_EQ(g_settings.manualEhtComp, 102);
    EXPECT_FALSE(window_->IsDlgItemEnabled(VoltageSpin));
    // Without calibration the box is forced on at the state timer.
    g_settings.calibrationOn = false;
    // Cleared by hand, so the 1 expected below must come from the timer's handler.
    g_settings.autoTempOn = 0;
    // Called directly, which saves waiting for the timer to run.
    window_->OnTimer(CPWideDlg::kStateTimer);
    EXPECT_EQ(g_settings.autoTempOn, 1);
    EXPECT_FALSE(window_->IsDlgItemEnabled(AutoCompensation));
}

TEST_F(ScopeWindowTest, PlacementIsStoredAndRestored)
{
    window_->move(123, 234);
    const QRect placed = window_->geometry();
    // Closing stores the placement but leaves the window visible, so it can be moved and restored
    // below.
    window_->OnClose();
    EXPECT_TRUE(window_->isVisible());
    const WindowPlacement stored = theApp.pWindowStates->scopeWindow;
    // The stored right and bottom lie one past the last pixel, while QRect's corner points are
    // inside, hence the - 1.
    EXPECT_EQ(QRect(QPoint(stored.left, stored.top), QPoint(stored.right - 1, stored.bottom - 1)), placed);
    // Moves the window away first; otherwise the check after RestorePlacement would pass even if
    // it did nothing.
    window_->move(10, 10);
    window_->RestorePlacement();
    EXPECT_EQ(window_->geometry(), placed);
}

TEST(ScopePageTest, PictureSitsWhereThePageSays)
{
    // The picture starts 50 pixels from the left and an eighth of the page down, 6600 / 8 = 825.
    // Its 4650 x 1411 pixels give a ratio of about 3.3, which the printed page is measured against
    // below.
    EXPECT_EQ(ScopePageRect(4800, 6600), QRect(50, 825, 4650, 1411));
}

TEST_F(ScopeWindowTest, PrintsThePictureOnAPdfPage)
{
    // Must exist before PrintScope runs, so that the job goes to the PDF and not to a real
    // printer.
    PrinterRecorder printers;
    printers.SetPrinters({"Office"});
    printers.SetDefaultPrinter("Office");
    const std::string pdf = (folder_ / "scope.pdf").string();
    printers.RouteToPdf(pdf, 300);
    theApp.session.printerName = "Office";
    UpdateWellHeader([&](WellHeaderBlock& block) { block.LogName = "WELL-7 GAMMA"; });
    // Never drawn: the empty scope is printed, not garbage.
    window_->PrintScope(false);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string png = (folder_ / "page").string();
    // Needs pdftoppm on the path; any result but 0 fails the test. With -singlefile the output is
    // named "page.png" without a page number. At 30 dpi a tenth of the 300 dpi page is left,
    // enough for measuring.
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-png", "-r", "30", "-singlefile", QString::fromStdString(pdf),
                                             QString::fromStdString(png)}),
              0);
    const QImage page(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(page.isNull());
    SaveRender(page, "scope_printed_page");
    // The picture's black box: an eighth of the printable height down, 50
    // printer pixels (5 at 30 dpi) from the printable left edge.
    const QRect black = InkBox(page, [](QRgb p) { return qGray(p) < 30; });
    ASSERT_FALSE(black.isEmpty());
    // The tolerances are parts of the page because the image shows the whole sheet, while the
    // picture is placed within the printable area.
    EXPECT_NEAR(black.top(), page.height() / 8.0, page.height() * 0.04);
    EXPECT_NEAR(black.width(), page.width() * 0.95, page.width() * 0.06);
    // Nearly the same shape as the page rectangle, 4650 / 1411 = 3.30; a picture stretched in one
    // direction would fail here.
    EXPECT_NEAR(static_cast<double>(black.width()) / black.height(), 3.33, 0.2);
    EXPECT_TRUE(boxes_.Boxes().empty());
    // Automatic prints only with the option on.
    std::filesystem::remove(pdf);
    // The argument marks an automatic print. The old PDF was removed first, so a file found later
    // can only come from a new print.
    window_->PrintScope(true);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    // Returns the new state: the option was off, and the last line of the test turns it off again.
    EXPECT_TRUE(window_->ToggleAutoPrint());
    window_->PrintScope(true);
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_FALSE(window_->ToggleAutoPrint());
}

TEST_F(ScopeWindowTest, NoPrinterSaysSo)
{
    // No printers are entered here, so the name set below matches none.
    PrinterRecorder printers;
    theApp.session.printerName = "none";
    window_->PrintScope(false);
    // One message box and no more; the assert also guards the access to the first entry.
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text, "Internal Printer error");
}
