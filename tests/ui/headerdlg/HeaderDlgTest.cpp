/*
 * Checks the five-page well header dialog against the global well header. One table, Fields, lists
 * the controls with the text they show, the text to type and the header member behind them, and
 * the tests for showing, saving and the file round trip all loop over it. The header has to be set
 * before a dialog is created, because the pages fill their controls from it. Typed values reach
 * the header on OnSave, whereas OnReset and OnLoad change it at once.
 */
#include <QLineEdit>
#include <QTabBar>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "header/Header.h"
#include "platform/FileChooserRecorder.h"
#include "platform/MessageBoxRecorder.h"
#include "resources/HeaderDialogIds.h"
#include "resources/HeaderPageIds.h"
#include "support/TestApplication.h"
#include "support/WellHeaderFixture.h"
#include "ui/HeaderTestSupport.h"
#include "ui/RenderCheck.h"
#include "ui/headerdlg/HeaderDlg.h"
#include "ui/headerdlg/RemarksText.h"

namespace {

using namespace HeaderPageId;
using B = WellHeaderBlock;

// A page of the dialog by its tab index.
CHeaderPage& PageOf(CHeaderDlg& dialog, int tab)
{
    // The order is that of the tabs, and FieldCase::tab indexes this array without a range check.
    // TabsSwitchPagesAndEachPageRenders compares it with the real tab bar.
    CHeaderPage* pages[] = {&dialog.clientPage, &dialog.datumPage, &dialog.runPage, &dialog.recordPage,
                            &dialog.commentPage};
    return *pages[tab];
}

// One control: the tab of its page, the text it shows for the loaded header,
// the text the operator types and the field that must get it.
struct FieldCase
{
    int tab;
    int id;
    std::string shown;
    std::string typed;
    // Exactly one of text and real is set, and the loops choose the comparison by whether text is
    // null. typedValue counts only together with real.
    std::string B::*text;
    double B::*real;
    double typedValue;
};

// The typed text is the loaded one with " new" added, so "Well" becomes "Well new" and a value
// that was never stored cannot pass for the typed one.
FieldCase T(int tab, int id, std::string B::*field, const std::string& loaded)
{
    return {tab, id, loaded, loaded + " new", field, nullptr, 0.0};
}

// A number needs its shown text, typed text and value apart, since the page formats it: a
// DrillFloor of 1.5 shows as "1.500", and typing "2" must store 2.0.
FieldCase R(int tab, int id, double B::*field, const std::string& shown, const std::string& typed,
            double value)
{
    return {tab, id, shown, typed, nullptr, field, value};
}

// Every field the pages show with a value that tells the fields apart, and no
// remarks, so that a remarks test sees only the lines it typed.
WellHeaderBlock LoadedHeader()
{
    WellHeaderBlock b = FilledWellHeader();
    // Assigning through the base class reference clears the comment members alone and leaves the
    // rest of the filled header as it was.
    static_cast<WellComments&>(b) = WellComments{};
    b.Project = "Project";
    b.LogName = "Title";
    b.Company = "Company";
    b.Wellname = "Well";
    b.Fieldname = "Field";
    b.Country = "Country";
    b.Location = "State";
    b.Latitude = "Lat";
    b.Longitude = "Lon";
    b.OtherServices1 = "S1";
    b.OtherServices2 = "S2";
    b.OtherServices3 = "S3";
    b.OtherServices4 = "S4";
    b.OtherServices5 = "S5";
    b.PermanentDatum = "Perm";
    b.Elevation = "Elev";
    b.LogDatum = "LogD";
    b.DrillDatum = "Drill";
    // The zeros here are deliberate, as pages differ in how they show them: this one appears as
    // "0.000", DepthDriller1 as a blank and MaxTemperature1 as "0.00".
    b.KellyBushing = 0.0;
    b.DrillFloor = 1.5;
    b.GroundLevel = -2.25;
    b.RunNo1 = 3;
    b.Date = "05 March 2026";
    b.LogType1 = "Gamma";
    b.DepthDriller1 = 0.0;
    b.DepthLogger1 = 12.5;
    b.Deepest1 = 100.0;
    b.Shallow1 = 1.0;
    b.Fluid1 = "Water";
    b.Engineer1 = "Eng";
    b.Salinity1 = "Sal";
    b.FluidDensity1 = "Dens";
    b.FluidLevel1 = "Lvl";
    b.MaxTemperature1 = 0.0;
    b.RigTime1 = "Rig";
    b.Witness1 = "Wit";
    b.CasRecSize1 = 7.0;
    b.CasRecWeight1 = 0.0;
    b.CasRecFrom1 = 1.0;
    b.CasRecTo1 = 2.0;
    b.BitRec1 = 3.0;
    b.BitRecFrom1 = 4.0;
    b.BitRecTo1 = 5.0;
    return b;
}

const std::vector<FieldCase>& Fields()
{
    // Built once, on the first call, and shared by all tests. The run number is not in the table:
    // it is an integer and stands on two pages, so the tests handle it separately.
    static const std::vector<FieldCase> cases = {
        T(0, Project, &B::Project, "Project"),
        T(0, LogName, &B::LogName, "Title"),
        T(0, Company, &B::Company, "Company"),
        T(0, Wellname, &B::Wellname, "Well"),
        T(0, Fieldname, &B::Fieldname, "Field"),
        T(0, Country, &B::Country, "Country"),
        T(0, State, &B::Location, "State"),
        T(0, Latitude, &B::Latitude, "Lat"),
        T(0, Longitude, &B::Longitude, "Lon"),
        T(0, OtherServices1, &B::OtherServices1, "S1"),
        T(0, OtherServices2, &B::OtherServices2, "S2"),
        T(0, OtherServices3, &B::OtherServices3, "S3"),
        T(0, OtherServices4, &B::OtherServices4, "S4"),
        T(0, OtherServices5, &B::OtherServices5, "S5"),
        // Each datum control stores the key its label names.
        T(1, PermanentDatum, &B::PermanentDatum, "Perm"),
        T(1, Elevation, &B::Elevation, "Elev"),
        T(1, LogDatum, &B::LogDatum, "LogD"),
        T(1, DrillingDatum, &B::DrillDatum, "Drill"),
        R(1, KellyBushing, &B::KellyBushing, "0.000", "-1.25", -1.25),
        R(1, DrillFloor, &B::DrillFloor, "1.500", "2", 2.0),
        R(1, GroundLevel, &B::GroundLevel, "-2.250", "12.500", 12.5),
        T(2, Date, &B::Date, "05 March 2026"),
        T(2, LogType, &B::LogType1, "Gamma"),
        R(2, DepthDriller, &B::DepthDriller1, "", "10.5", 10.5),
        R(2, DepthLogger, &B::DepthLogger1, "12.500", "11", 11.0),
        R(2, Deepest, &B::Deepest1, "100.000", "99.125", 99.125),
        R(2, Shallow, &B::Shallow1, "1.000", "0", 0.0),
        T(2, Fluid, &B::Fluid1, "Water"),
        T(2, Engineer, &B::Engineer1, "Eng"),
        T(2, Salinity, &B::Salinity1, "Sal"),
        T(2, FluidDensity, &B::FluidDensity1, "Dens"),
        T(2, FluidLevel, &B::FluidLevel1, "Lvl"),
        R(2, MaxTemperature, &B::MaxTemperature1, "0.00", "-5.5", -5.5),
        T(2, RigTime, &B::RigTime1, "Rig"),
        T(2, Witness, &B::Witness1, "Wit"),
        R(3, CasingSize, &B::CasRecSize1, "7.000", "7.625", 7.625),
        R(3, CasingWeight, &B::CasRecWeight1, "", "26", 26.0),
        R(3, CasingFrom, &B::CasRecFrom1, "1.000", "1.5", 1.5),
        R(3, CasingTo, &B::CasRecTo1, "2.000", "250", 250.0),
        R(3, Bit, &B::BitRec1, "3.000", "8.5", 8.5),
        R(3, BitFrom, &B::BitRecFrom1, "4.000", "250", 250.0),
        R(3, BitTo, &B::BitRecTo1, "5.000", "400.25", 400.25),
    };
    return cases;
}

class HeaderDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        // Must come before Create, otherwise the controls would show whatever header an earlier
        // test left.
        SetWellHeader(LoadedHeader());
        dialog = std::make_unique<CHeaderDlg>();
        dialog->Create();
    }

    void TypeAll()
    {
        for (const FieldCase& field : Fields()) {
            PageOf(*dialog, field.tab).SetDlgItemText(field.id, field.typed);
        }
        // Typed on one page only. The run page has to follow, or its old 3 could compete with the
        // 7 on saving.
        dialog->recordPage.SetDlgItemText(RunNo, "7");
    }

    MessageBoxRecorder boxes;
    std::unique_ptr<CHeaderDlg> dialog;
};

TEST_F(HeaderDlgTest, EachPageShowsEveryFieldWithItsDecimalsAndBlanks)
{
    // Covers both kinds of zero, for instance "0.000" for KellyBushing and an empty text for
    // CasingWeight.
    for (const FieldCase& field : Fields()) {
        EXPECT_EQ(PageOf(*dialog, field.tab).GetDlgItemText(field.id), field.shown) << "control " << field.id;
    }
    EXPECT_EQ(dialog->runPage.GetDlgItemText(RunNo), "3");
    EXPECT_EQ(dialog->recordPage.GetDlgItemText(RunNo), "3");
}

TEST_F(HeaderDlgTest, SaveStoresEveryFieldUnderTheKeyItsLabelNames)
{
    TypeAll();
    dialog->OnSave();
    // Taken after OnSave, so it holds what the dialog stored and not what its controls show.
    const WellHeaderBlock stored = WellHeader();
    for (const FieldCase& field : Fields()) {
        if (field.text != nullptr) {
            EXPECT_EQ(stored.*field.text, field.typed) << "control " << field.id;
        } else {
            EXPECT_DOUBLE_EQ(stored.*field.real, field.typedValue) << "control " << field.id;
        }
    }
    EXPECT_EQ(stored.RunNo1, 7);
    // Every typed number is valid, so no warning may appear.
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(HeaderDlgTest, TheHeaderFileKeepsEveryKeyAsTyped)
{
    TypeAll();
    dialog->OnSave();
    const std::string path = (std::filesystem::temp_directory_path() / "header_round_trip.hed").string();
    CHeader header;
    ASSERT_TRUE(header.WriteHeaderFile(path));
    // Empties the header in memory, so that the values compared below can come only from the file.
    SetWellHeader(WellHeaderBlock{});
    // The two calls report success in opposite ways: WriteHeaderFile returns true, ReadHeaderFile
    // returns false when the values have been read.
    ASSERT_FALSE(header.ReadHeaderFile(path));
    const WellHeaderBlock read = WellHeader();
    for (const FieldCase& field : Fields()) {
        if (field.text != nullptr) {
            EXPECT_EQ(read.*field.text, field.typed) << "control " << field.id;
        } else {
            EXPECT_DOUBLE_EQ(read.*field.real, field.typedValue) << "control " << field.id;
        }
    }
    EXPECT_EQ(read.RunNo1, 7);
    std::filesystem::remove(path);
}

TEST_F(HeaderDlgTest, ARunNumberTypedOnOnePageShowsOnTheOther)
{
    dialog->runPage.SetDlgItemText(RunNo, "12");
    // The other page follows while typing, before anything is saved.
    EXPECT_EQ(dialog->recordPage.GetDlgItemText(RunNo), "12");
    dialog->OnSave();
    EXPECT_EQ(WellHeader().RunNo1, 12);

    dialog->recordPage.SetDlgItemText(RunNo, "4");
    EXPECT_EQ(dialog->runPage.GetDlgItemText(RunNo), "4");
}

TEST_F(HeaderDlgTest, DecimalAndSignedFieldsTakeThePointAndTheMinus)
{
    for (int id : {KellyBushing, DrillFloor, GroundLevel}) {
        auto* edit = qobject_cast<QLineEdit*>(dialog->datumPage.GetDlgItem(id));
        ASSERT_NE(edit, nullptr);
        // Emptied first, since the loaded text would otherwise stay in front of or behind the
        // typed one.
        edit->clear();
        TypeInto(edit, "-1.5");
        EXPECT_EQ(edit->text().toStdString(), "-1.5") << "control " << id;
    }
    auto* runNumber = qobject_cast<QLineEdit*>(dialog->runPage.GetDlgItem(RunNo));
    runNumber->clear();
    TypeInto(runNumber, "-1.5");
    // The run number takes digits only: the minus and the point are dropped and "-1.5" is left as
    // "15".
    EXPECT_EQ(runNumber->text().toStdString(), "15");
}

TEST_F(HeaderDlgTest, ANumberFieldThatHoldsNoNumberWarnsAndKeepsItsValue)
{
    dialog->runPage.SetDlgItemText(DepthLogger, "abc");
    dialog->OnSave();
    // The header keeps the loaded 12.5; the bad text does not turn it into 0.
    EXPECT_DOUBLE_EQ(WellHeader().DepthLogger1, 12.5);
    EXPECT_GE(boxes.Count(), 1u);
}

TEST_F(HeaderDlgTest, CancelStoresNothingTyped)
{
    dialog->clientPage.SetDlgItemText(Company, "Typed");
    dialog->OnCancelButton();
    EXPECT_EQ(WellHeader().Company, "Company");
}

TEST_F(HeaderDlgTest, EnterInAnEditLeavesTheDialogOpen)
{
    dialog->show();
    // OnOK neither closes the dialog nor stands for saving, which has its own handler, OnSave.
    dialog->OnOK();
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(HeaderDlgTest, ResetEmptiesEveryPageAndDatesToday)
{
    dialog->OnReset();
    // Read without an OnSave in between, because the reset goes straight into the header.
    const WellHeaderBlock reset = WellHeader();
    EXPECT_TRUE(reset.Company.empty());
    EXPECT_EQ(reset.RunNo1, 0);
    std::time_t now = std::time(nullptr);
    std::tm today{};
    // Local time, as the header date is the operator's day. The text is made by FormatHeaderDate,
    // so the test does not repeat its format.
    localtime_r(&now, &today);
    EXPECT_EQ(reset.Date, FormatHeaderDate(today));
    EXPECT_EQ(dialog->clientPage.GetDlgItemText(Company), "");
    // After the reset both numbers are zero, but the run number shows "0" while the logger depth
    // shows a blank.
    EXPECT_EQ(dialog->runPage.GetDlgItemText(RunNo), "0");
    EXPECT_EQ(dialog->recordPage.GetDlgItemText(RunNo), "0");
    EXPECT_EQ(dialog->runPage.GetDlgItemText(DepthLogger), "");
    EXPECT_EQ(dialog->runPage.GetDlgItemText(Date), reset.Date);
}

// Adds a file chooser that answers with a prepared path or a cancel, so OnLoad runs without an
// operator.
class HeaderLoadTest : public HeaderDlgTest
{
protected:
    std::string WriteHeader(const std::string& name, const std::string& text)
    {
        const auto path = std::filesystem::temp_directory_path() / name;
        // Binary mode keeps each "\r\n" as written. The stream is a temporary that closes at the
        // end of the statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    FileChooserRecorder choosers;
};

TEST_F(HeaderLoadTest, LoadTakesTheWellDescriptionAndKeepsTheRunValues)
{
    WellHeaderBlock start = LoadedHeader();
    // Startdepth and step belong to the run and must survive the load. Comment3 is part of the
    // description and must not.
    start.Startdepth = 5000;
    start.step = 25;
    start.Comment3 = "old";
    SetWellHeader(start);
    // The dialog made by SetUp was filled from the old header, so a new one is needed to show this
    // one.
    dialog = std::make_unique<CHeaderDlg>();
    dialog->Create();
    // The file also gives Startdepth=9000 and step=99, values that would show up below if the load
    // took them.
    const std::string path = WriteHeader("EARLIER.HED", "[General]\r\n[WellInfo]\r\nCompany=Imported\r\n"
                                                        "Startdepth=9000\r\nstep=99\r\nRunNo1=5\r\n"
                                                        "DrillFloor=3.5\r\nComment1=first\r\n");
    choosers.Choose(path);
    dialog->OnLoad();
    const WellHeaderBlock loaded = WellHeader();
    EXPECT_EQ(loaded.Company, "Imported");
    EXPECT_EQ(loaded.RunNo1, 5);
    EXPECT_DOUBLE_EQ(loaded.DrillFloor, 3.5);
    EXPECT_EQ(loaded.Comment1, "first");
    EXPECT_EQ(loaded.Comment3, "");
    // The file has no Wellname, and the old "Well" is not kept: the description is replaced as a
    // whole, not merged.
    EXPECT_EQ(loaded.Wellname, "");
    EXPECT_EQ(loaded.Startdepth, 5000);
    EXPECT_EQ(loaded.step, 25);
    EXPECT_EQ(dialog->clientPage.GetDlgItemText(Company), "Imported");
    const auto request = choosers.Choosers().at(0);
    EXPECT_EQ(request.request.filter, "QTRX File (*.HED)|*.HED||");
    dialog->OnCancelButton();
    // A load cannot be undone with Cancel, since it has already changed the header.
    EXPECT_EQ(WellHeader().Company, "Imported");
    std::filesystem::remove(path);
}

TEST_F(HeaderLoadTest, AFileOfAnotherExtensionIsRefused)
{
    // The content is valid, so only the extension can be the reason for the refusal.
    const std::string path = WriteHeader("earlier.txt", "[WellInfo]\r\nCompany=Imported\r\n");
    choosers.Choose(path);
    dialog->OnLoad();
    EXPECT_EQ(boxes.Last().text, "Data file not present.");
    EXPECT_EQ(WellHeader().Company, "Company");
    std::filesystem::remove(path);
}

TEST_F(HeaderLoadTest, ALowerCaseExtensionIsAccepted)
{
    const std::string path = WriteHeader("run.hed", "[WellInfo]\r\nCompany=Lower\r\n");
    choosers.Choose(path);
    dialog->OnLoad();
    EXPECT_EQ(WellHeader().Company, "Lower");
    std::filesystem::remove(path);
}

TEST_F(HeaderLoadTest, CancellingTheChooserChangesNothing)
{
    choosers.Cancel();
    dialog->OnLoad();
    EXPECT_EQ(WellHeader().Company, "Company");
    // Cancelling the chooser is no error, so no box appears.
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(HeaderDlgTest, TabsSwitchPagesAndEachPageRenders)
{
    dialog->show();
    // In tab order, like the array in PageOf.
    const char* names[] = {"header_client", "header_datum", "header_run", "header_record", "header_remarks"};
    for (int tab = 0; tab < 5; ++tab) {
        // QTabBar signals a change only when the index differs, so for a tab that is already
        // current the checks cover the page the dialog opened on.
        qobject_cast<QTabBar*>(dialog->GetDlgItem(HeaderDialogId::Tabs))->setCurrentIndex(tab);
        EXPECT_EQ(dialog->currentPage, &PageOf(*dialog, tab));
        EXPECT_TRUE(PageOf(*dialog, tab).isVisible());
        SaveRender(dialog->grab().toImage(), names[tab]);
    }
}

} // namespace

namespace {

TEST_F(HeaderDlgTest, RemarksAreSplitIntoCommentsAndJoinedBack)
{
    WellHeaderBlock start = LoadedHeader();
    start.Comment1 = "A";
    start.Comment3 = "B";
    SetWellHeader(start);
    dialog = std::make_unique<CHeaderDlg>();
    dialog->Create();
    // Joining skips the empty Comment2, so no blank line stands between A and B.
    EXPECT_EQ(dialog->commentPage.GetDlgItemText(Remarks), "A\r\nB");
    dialog->commentPage.SetDlgItemText(Remarks, "one\r\n\r\nthree");
    dialog->OnSave();
    const WellHeaderBlock stored = WellHeader();
    EXPECT_EQ(stored.Comment1, "one");
    // Splitting, unlike joining, keeps a blank line: it takes up Comment2, and "three" goes to
    // Comment3.
    EXPECT_EQ(stored.Comment2, "");
    EXPECT_EQ(stored.Comment3, "three");
    EXPECT_EQ(stored.Comment4, "");
}

TEST_F(HeaderDlgTest, RemarksBeyondTenLinesAreRefusedAndTheDialogStaysOpen)
{
    dialog->show();
    // Eleven lines, one more than there is room for.
    dialog->commentPage.SetDlgItemText(Remarks, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11");
    dialog->clientPage.SetDlgItemText(Company, "Kept");
    dialog->OnSave();
    EXPECT_EQ(boxes.Last().text, g_msgTooManyRemarks);
    EXPECT_TRUE(dialog->isVisible());
    // Only the remarks are refused. The company typed on another page is stored by the same
    // OnSave.
    EXPECT_EQ(WellHeader().Company, "Kept");
    // None of the eleven lines is stored, not even the first ten.
    EXPECT_EQ(WellHeader().Comment1, "");
}

} // namespace
