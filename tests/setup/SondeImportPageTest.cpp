/*
 * Imports and removes sondes through the probe page of a started main window, and checks both the
 * disk and the memory. An import goes from a text file, handed over by the recorded file chooser,
 * into the sonde table, the offset file and its backup, then into the shared blocks. The failure
 * tests take a copy of the files first and expect them unchanged afterwards. Answers to questions
 * are given before the click that asks them.
 */
#include <filesystem>
#include <sstream>

#include "app/BlockSnapshots.h"
#include "header/HeaderFileText.h"
#include "mainwnd/MainWindowFixture.h"
#include "platform/FileChooserRecorder.h"
#include "platform/MessageBox.h"
#include "settings/IniStore.h"
#include "settings/Preferences.h"
#include "setup/PProbeDlg.h"
#include "setup/PropertyLoggerDlg.h"
#include "ui/probebar/PowerDlg.h"

namespace {

// Lines "index,value" after the "~A" marker, values from `first` on.
std::string OffsetBlock(int count, int first = 40, const char* extraLine = "")
{
    std::ostringstream text;
    text << "~A EHT offsets\n" << extraLine;
    for (int i = 0; i < count; ++i) {
        // The remainder keeps each value within a byte: starting at 40, index 215 gives 255, index
        // 216 gives 0 and index 255 gives 39.
        text << i << ',' << (first + i) % 256 << "\n";
    }
    return text.str();
}

// Serial number 345 differs from the 12 in slot 0, so the import needs a new slot. The gamma
// coefficient of 25 is above the limit of 10 and is stored as 10.
const std::string kImported = "[Sonde]\nSerialNumber=345\nSondeLength=210\nGammaCoef=25\n";

// The probe page of a started window over a sonde table whose slot 0 holds
// sonde 12, and an offset file of ten tables of ones.
class SondeImportPageTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The folder and both files must be in place before the window opens, as the program
        // starts from them.
        std::filesystem::create_directories(folder_ / "Ressources");
        WriteFile(Path(kSondeTableFileName), "[Sonde0]\r\nSerialNumber=0012\r\nSondeLength=190\r\n");
        // Ten slots of 256 bytes, so slot n begins at byte 256 * n.
        WriteFile(Path(kEhtOffsetFileName), std::string(2560, '\x01'));
    }
    // Opens the main window, so files the program should start from have to be written before this
    // call.
    CPProbeDlg& Page() { return OpenWindow().loggerSetup->ProbePage(); }
    struct Files
    {
        std::string table, offsets, backup;
        bool operator==(const Files&) const = default;
    };
    // Takes whole file contents, so equality means not one byte changed. A missing backup reads as
    // "none", which makes its appearance count as a change too.
    Files Read() const
    {
        const std::string backup = Path("Ressources/OvZEV.of~");
        return {ReadFile(Path(kSondeTableFileName)), ReadFile(Path(kEhtOffsetFileName)),
                std::filesystem::exists(backup) ? ReadFile(backup) : "none"};
    }
    void Import(CPProbeDlg& page, const std::string& name, const std::string& text)
    {
        WriteFile(Path(name), text);
        // The path is set before the click, because the click asks the chooser for it.
        chooser_.Choose(Path(name));
        page.OnBnClickedAdd();
    }

    FileChooserRecorder chooser_;
};

TEST_F(SondeImportPageTest, AnImportFillsTheFirstFreeSlotInTheThreeFilesAndMakesItCurrent)
{
    CPProbeDlg& page = Page();
    const Files before = Read();
    Import(page, "s345.qvk", kImported + OffsetBlock(256));

    EXPECT_EQ(boxes_->Count(), 0u);
    const Files after = Read();
    // The backup holds the offsets as they were before the import, not the new ones.
    EXPECT_EQ(after.backup, before.offsets);
    ASSERT_EQ(after.offsets.size(), 2560u);
    EXPECT_EQ(after.offsets.substr(0, 256), std::string(256, '\x01')) << "slot 0 kept";
    // Bytes 256 to 511 are slot 1. The last one wraps: 40 + 255 = 295, and 295 - 256 = 39.
    EXPECT_EQ(static_cast<std::uint8_t>(after.offsets[256]), 40);
    EXPECT_EQ(static_cast<std::uint8_t>(after.offsets[511]), (40 + 255) % 256);
    // Serial numbers are written with four digits, so 345 becomes 0345.
    EXPECT_NE(after.table.find("[Sonde0]\r\nSerialNumber=0012"), std::string::npos);
    EXPECT_NE(after.table.find("[Sonde1]\r\nSerialNumber=0345"), std::string::npos);
    EXPECT_NE(after.table.find("GammaCoef=10"), std::string::npos);

    const SondeTable sondes = SnapshotSondes();
    EXPECT_EQ(sondes.currentIndex, 1);
    EXPECT_EQ(sondes.records[1].SerialNumber, 345);
    EXPECT_EQ(sondes.sondeLength, 210);
    EXPECT_EQ(SnapshotEhtOffsets()[256], 40);
    EXPECT_EQ(page.usedSondes, 2);
}

// A coefficient is stored as the file gives it; only a gain outside 0.01..10
// is brought back to the sonde's usable values. The range coefficients have
// no bounds: they follow the file whatever it holds.
TEST_F(SondeImportPageTest, EveryCoefficientReachesTheSondeTableAsWritten)
{
    // Below 0.01 the gamma coefficient becomes 0.15, not the bound itself, while above 10 it
    // becomes 10.
    const struct
    {
        const char* inFile;
        const char* gammaCoef;
    } rows[] = {
        {"0.01", "0.01"},   {"0.1", "0.1"},    {"0.15", "0.15"}, {"1", "1"},
        {"2.5", "2.5"},     {"10", "10"},      {"9.99", "9.99"}, {"0.011", "0.011"},
        {"0.0099", "0.15"}, {"0.005", "0.15"}, {"10.01", "10"},  {"25", "10"},
    };
    CPProbeDlg& page = Page();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.inFile);
        // The same serial number each time: the import overwrites slot 1 (Yes
        // is the question's default answer).
        Import(page, "s345.qvk",
               std::string("[Sonde]\nSerialNumber=345\nUseRangCoef=yes\nGammaCoef=") + row.inFile +
                   "\nRangeCoef0=" + row.inFile + "\nRangeCoef3=" + row.inFile + "\n" + OffsetBlock(256));
        const std::string table = Path(kSondeTableFileName);
        // Texts are compared, not numbers, so a rewrite such as 0.011 to 0.01 would show. A
        // missing key reads as "none".
        EXPECT_EQ(IniLookup(table, "Sonde1", "GammaCoef").value_or("none"), row.gammaCoef);
        EXPECT_EQ(IniLookup(table, "Sonde1", "RangeCoef0").value_or("none"), row.inFile);
        EXPECT_EQ(IniLookup(table, "Sonde1", "RangeCoef3").value_or("none"), row.inFile);
        // The first pass fills the free slot 1 and the later ones overwrite it, so no pass may
        // move on to slot 2.
        EXPECT_EQ(SnapshotSondes().currentIndex, 1);
    }
}

TEST_F(SondeImportPageTest, EachFailureLeavesTheThreeFilesAndTheTableUnchanged)
{
    struct Row
    {
        const char* what;
        const char* name;
        std::string text;
        int answer; // to the overwrite question, when asked
        const char* message;
    };
    // The offset rows spoil the block in different ways: one line short, no marker, a line "17"
    // without a comma, and 300 where 255 is the most a byte holds. The marker line is 15
    // characters long with its line end, so substr(15) cuts off exactly that line.
    const Row rows[] = {
        {"no serial number", "a.qvk", "[Sonde]\nSondeLength=200\n" + OffsetBlock(256), 0, "Bad sonde file"},
        {"neither .qvk nor .txt", "b.dat", kImported + OffsetBlock(256), 0, "Bad sonde file"},
        {"short offset block", "c.qvk", kImported + OffsetBlock(255), 0, "Bad EHT Offset file"},
        {"no marker", "d.txt", kImported + OffsetBlock(256).substr(15), 0, "Bad EHT Offset file"},
        {"line without separator", "e.qvk", kImported + OffsetBlock(256, 40, "0,7\n17\n"), 0,
         "Bad EHT Offset file"},
        {"value above a byte", "f.qvk", kImported + "~A\n0,300\n" + OffsetBlock(256).substr(15), 0,
         "Bad EHT Offset file"},
        {"overwrite refused", "g.qvk", "[Sonde]\nSerialNumber=12\n" + OffsetBlock(256), IDNO,
         "A sonde with the same serial number is already stored in dbase. Overwrite?"},
    };
    CPProbeDlg& page = Page();
    const Files before = Read();
    const SondeTable sondesBefore = SnapshotSondes();
    const std::vector<std::uint8_t> offsetsBefore = SnapshotEhtOffsets();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The recorder keeps the boxes of earlier rows, so each row is measured from here and must
        // add exactly one.
        const std::size_t shown = boxes_->Count();
        // An answer is given only for the row that asks, so none is left over for a later
        // question.
        if (row.answer != 0) {
            boxes_->Answer(row.answer);
        }
        Import(page, row.name, row.text);
        ASSERT_EQ(boxes_->Count(), shown + 1);
        EXPECT_EQ(boxes_->Last().text, row.message);
        EXPECT_TRUE(Read() == before);
        EXPECT_EQ(SnapshotSondes().currentIndex, sondesBefore.currentIndex);
        EXPECT_EQ(SnapshotSondes().records[1].SerialNumber, sondesBefore.records[1].SerialNumber);
        EXPECT_EQ(SnapshotEhtOffsets(), offsetsBefore);
    }
}

TEST_F(SondeImportPageTest, ASondeTableThatCannotBeWrittenLeavesTheOffsetsAndTheMemoryUnchanged)
{
    CPProbeDlg& page = Page();
    const Files before = Read();
    std::filesystem::remove(Path(kSondeTableFileName));
    // A directory under the table's name makes writing the file fail, while the program has
    // already loaded the table.
    std::filesystem::create_directory(Path(kSondeTableFileName));
    Import(page, "s345.qvk", kImported + OffsetBlock(256));
    ASSERT_EQ(boxes_->Count(), 1u);
    EXPECT_EQ(ReadFile(Path(kEhtOffsetFileName)), before.offsets);
    // With no backup left behind and the offsets as before, a failed table write leaves nothing
    // half done.
    EXPECT_FALSE(std::filesystem::exists(Path("Ressources/OvZEV.of~")));
    EXPECT_EQ(SnapshotSondes().records[1].SerialNumber, 0);
    EXPECT_EQ(SnapshotSondes().currentIndex, 0);
    // The byte is still one of the ones loaded at the start, not the imported 40.
    EXPECT_EQ(SnapshotEhtOffsets()[256], 1);
}

TEST_F(SondeImportPageTest, ARemovedSondeIsFreedInTheTableAndCanNeitherBePoweredNorRecorded)
{
    CZEV_Dlg& window = OpenWindow();
    CPProbeDlg& page = window.loggerSetup->ProbePage();
    const Files before = Read();
    boxes_->Answer(IDYES);
    page.OnBnClickedRemove();
    // The first box is the question answered with Yes, the second the notice that follows.
    ASSERT_EQ(boxes_->Count(), 2u);
    EXPECT_EQ(boxes_->Last().text, "Sonde removed.\nDo not forget to select another sonde");

    const Files after = Read();
    // The section is not deleted: the slot gets "-" as its serial number and default values, which
    // marks it as free.
    EXPECT_NE(
        after.table.find("[Sonde0]\r\nSerialNumber=-\r\nSondeLength=300\r\nGammaOffset=150\r\nGammaCoef=1"
                         "\r\nUseRangCoef=no\r\nHighTemp=no"),
        std::string::npos)
        << after.table;
    // Removal leaves the offsets of the slot on disk and makes no backup.
    EXPECT_EQ(after.offsets, before.offsets);
    EXPECT_EQ(after.backup, before.backup);
    EXPECT_EQ(page.usedSondes, 0);

    // A serial number of 0 in the run settings means that no sonde is selected for a recording.
    EXPECT_EQ(CurrentRunSettings(SnapshotSondes(), SnapshotParams(), SnapshotPaths()).serialNumber, 0);
    auto* bar = dynamic_cast<CPowerDlg*>(window.power);
    ASSERT_NE(bar, nullptr);
    // The link is set up as in the powered tests, so the missing sonde is what stops the power
    // button.
    theApp.link.linkState = 255;
    bar->OnBnClickedPower();
    EXPECT_EQ(boxes_->Last().text, "No sondes selected ...");
    EXPECT_FALSE(theApp.link.sondePowered);
}

TEST_F(SondeImportPageTest, ARefusedRemovalChangesNothing)
{
    CPProbeDlg& page = Page();
    const Files before = Read();
    boxes_->Answer(IDNO);
    page.OnBnClickedRemove();
    // Only the question appears; the removal notice must not follow a No.
    EXPECT_EQ(boxes_->Count(), 1u);
    EXPECT_TRUE(Read() == before);
    EXPECT_EQ(SnapshotSondes().records[0].SerialNumber, 12);
}

} // namespace
