/*
 * Runs CHeader and the header patch functions on real files in a temporary folder, then checks the
 * bytes on disk and the well header block in the application object. The fixture supplies a known
 * sonde, run settings and data file name; a test edits the block, writes, reads or patches a file
 * and compares. WriteHeaderFile returns true on success, but ReadHeaderFile and ReadWellInfo
 * return true when they refuse a file, so their assertions read the other way round. Message boxes
 * go to a recorder, so their number and text can be checked.
 */
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "HeaderTestSupport.h"
#include "app/ZEV.h"
#include "header/Header.h"
#include "header/HeaderPatches.h"
#include "header/WellInfoKeys.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxRecorder.h"
#include "platform/ProgramFolder.h"
#include "settings/Ini.h"
#include "support/WellHeaderFixture.h"

namespace {

using header_test::CrLfLines;
using header_test::ReadAll;
using header_test::TempFolder;
using header_test::WriteAll;

// Puts a known sonde, settings and well header into the application object
// and gives it back clean afterwards.
class HeaderFile : public ::testing::Test
{
protected:
    // The order matters: the old program folder is saved before it is replaced, the application is
    // reset before the known values go in, and InitHeader runs once they are in place.
    void SetUp() override
    {
        previousFolder = ProgramFolder();
        SetProgramFolder(folder.path.string() + "/");
        theApp.ResetToStartValues();
        // The slot in use and the table itself carry the same serial number, so these tests do not
        // depend on which one is read.
        UpdateSondes([](SondeTable& sondes) {
            sondes.currentIndex = 1;
            sondes.records[1].SerialNumber = 4711;
            sondes.serialNumber = 4711;
            sondes.sondeLength = 204;
            sondes.highTemp = 1;
            sondes.gammaOffset = 180.9;
            sondes.gammaCoef = 1.0;
        });
        UpdateParams([](AcquisitionParams& params) {
            params.vScale = 200;
            params.recordingMode = RecModeDown;
            params.timeInterval = 250;
            params.depthInterval = 5;
        });
        UpdatePaths([&](PathSettings& paths) { paths.dataFileName = "run42.qvd"; });
        header.InitHeader();
    }
    // Puts the old program folder back while the temporary one still exists, since the members are
    // destroyed after TearDown. The reset keeps this test's values from reaching the next one.
    void TearDown() override
    {
        theApp.ResetToStartValues();
        SetProgramFolder(previousFolder);
    }

    // The test runs on one thread: nothing else reaches the block between
    // the lock's end and the caller's use of it.
    WellHeaderBlock& Block()
    {
        const BlocksLock lock;
        return theApp.WellHeader(lock);
    }

    TempFolder folder;
    std::string previousFolder;
    // GoogleTest builds a new fixture object for each test, so the count of boxes starts from zero
    // every time.
    MessageBoxRecorder boxes;
    CHeader header;
};

TEST_F(HeaderFile, WriterGivesTheSameBytesUnderADecimalCommaLocale)
{
    auto locale = DecimalCommaLocale();
    ASSERT_TRUE(locale.IsActive())
        << "no decimal-comma locale installed; scripts/setup generates de_DE.UTF-8";
    Block().Date = "17 December 2026";
    // The run is in a depth mode, so the block's step is written and not the time interval of 250.
    Block().step = 50;
    Block().KellyBushing = 12.5;
    // The commas belong to the text. Turning decimal commas into points over the whole output
    // would damage this line.
    Block().Comment1 = "Zone 1, 2,5 m";
    const std::string path = folder.File("run42.hed");

    ASSERT_TRUE(header.WriteHeaderFile(path));

    std::string expected =
        CrLfLines({"[General]", "SerialNumber=4711", "RecMode=12", "Scale=200", "SondeLength=204",
                   "HighTemp=yes", "OffsetGamma =180", "GammaCoef=1.000000", "", "[WellInfo]"});
    // The expected section follows the key table, so a key added there is expected here too, with
    // the default for its kind. The literal file in HeaderFileTextTest pins the names and their
    // order.
    for (const WellInfoKey& key : WellInfoKeys()) {
        const std::string name = key.name;
        std::string value;
        if (name == "LogMode") {
            value = "12";
        } else if (name == "step") {
            value = "50";
        } else if (name == "SondeAbbreviation") {
            value = "ZEV";
        } else if (name == "Date") {
            value = "17 December 2026";
        } else if (name == "KellyBushing") {
            value = "12.500000";
        } else if (name == "Comment1") {
            value = "Zone 1, 2,5 m"; // texts are written as they stand
        } else if (key.kind == HeaderValueKind::Integer) {
            value = "0";
        } else if (key.kind == HeaderValueKind::Real) {
            value = "0.000000";
        }
        // A text key without a branch of its own keeps the empty value and gives just its name and
        // the equals sign.
        expected += name + "=" + value + "\r\n";
    }
    expected += CrLfLines({"", "[File1]", "FileName=run42.qvd"});
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(HeaderFile, WriterReplacesAnOlderFileInsteadOfAppending)
{
    const std::string path = folder.File("run42.hed");
    WriteAll(path, "[Old]\r\nStale=1\r\n");
    ASSERT_TRUE(header.WriteHeaderFile(path));
    // The second write would double the sections if the writer appended to its own earlier file.
    ASSERT_TRUE(header.WriteHeaderFile(path));
    const std::string text = ReadAll(path);
    EXPECT_EQ(text.find("Stale"), std::string::npos);
    // rfind gives the last occurrence, so position 0 means that the section appears once, at the
    // very top.
    EXPECT_EQ(text.rfind("[General]"), 0u);
    // A single entry shows that no helper file is left beside the header.
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST_F(HeaderFile, FolderThatTakesNoFileIsReportedAndChangesNothing)
{
    // A plain file in the place of a folder makes "blocker/run.hed" impossible to create. The
    // other path fails because /proc takes no new files.
    WriteAll(folder.File("blocker"), "x");
    // These four values differ from what the run would give (200, 12, 12 and 204), so a block
    // changed before the file was written would show up below.
    Block().Scale = 77;
    Block().RecMode = 11;
    Block().LogMode = 11;
    Block().SondeLength = 99;

    std::size_t expectedBoxes = 0;
    for (const std::string& path : {folder.File("blocker/run.hed"), std::string("/proc/zev_run.hed")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(header.WriteHeaderFile(path));
        // The recorder keeps earlier boxes, so the count is 1 after the first path and 2 after the
        // second. More than one box per failure also fails here.
        ASSERT_EQ(boxes.Count(), ++expectedBoxes);
        // The file and the system's reason follow the message.
        const std::string text = boxes.Last().text;
        EXPECT_EQ(text.rfind("Trouble opening file.\n" + path + "\n", 0), 0u) << text;
        // The two paths fail for different reasons, so the test asks that some reason follows and
        // leaves its wording open.
        EXPECT_GT(text.size(), ("Trouble opening file.\n" + path + "\n").size()) << text;
        // The mask picks the icon bits of the message box flags and ignores the rest, such as the
        // choice of buttons.
        EXPECT_EQ(boxes.Last().flags & 0xF0, unsigned{MB_ICONSTOP});
    }
    EXPECT_EQ(Block().Scale, 77);
    EXPECT_EQ(Block().RecMode, 11);
    EXPECT_EQ(Block().LogMode, 11);
    EXPECT_EQ(Block().SondeLength, 99);
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST_F(HeaderFile, DiskFullWhileWritingIsReportedAndKeepsTheOlderFile)
{
    const std::string path = folder.File("run42.hed");
    WriteAll(path, "the previous run's header");
    Block().Comment1 = std::string(8000, 'c'); // more than the limit lets through
    Block().Scale = 77;
    Block().RecMode = 11;
    Block().LogMode = 11;
    Block().SondeLength = 99;
    {
        // The 8000-character comment cannot fit into 2048 bytes, so the file can be opened but the
        // writing fails. The braces end the limit before the results are checked.
        header_test::FileSizeLimit limit(2048);
        EXPECT_FALSE(header.WriteHeaderFile(path));
    }
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Trouble writing file.\n" + path + "\n" + std::strerror(EFBIG));
    // The old content must survive whole, so the new header cannot be written straight over it.
    // The entry count below shows that no partial file stays behind either.
    EXPECT_EQ(ReadAll(path), "the previous run's header");
    EXPECT_EQ(folder.EntryCount(), 1u);
    // The block still describes the header that was last written.
    EXPECT_EQ(Block().Scale, 77);
    EXPECT_EQ(Block().RecMode, 11);
    EXPECT_EQ(Block().LogMode, 11);
    EXPECT_EQ(Block().SondeLength, 99);
}

TEST_F(HeaderFile, ReaderGivesBackEveryFieldThatWasWritten)
{
    Block() = FilledWellHeader();
    const std::string path = folder.File("run42.hed");
    ASSERT_TRUE(header.WriteHeaderFile(path));
    // Copied after the write and not before, because writing puts values of the run, such as the
    // log mode, into the block.
    const WellHeaderBlock written = Block();

    // Emptying the block makes sure that matching values come from the file. The changed company
    // has to be overwritten as well.
    Block() = WellHeaderBlock{};
    Block().Company = "something else";
    ASSERT_FALSE(header.ReadHeaderFile(path));

    EXPECT_EQ(Block().SerialNumber, 4711);
    EXPECT_EQ(Block().RecMode, 12);
    EXPECT_EQ(Block().Scale, 200);
    EXPECT_EQ(Block().SondeLength, 204);
    EXPECT_EQ(Block().HighTemp, 1);
    EXPECT_EQ(Block().OffsetGamma, 180); // written under "OffsetGamma " with its blank
    for (const WellInfoKey& key : WellInfoKeys()) {
        SCOPED_TRACE(key.name);
        // A key's kind tells which of its member pointers applies, so just that one is used to
        // reach the field.
        switch (key.kind) {
        case HeaderValueKind::Text:
            EXPECT_EQ(Block().*key.text, written.*key.text);
            break;
        case HeaderValueKind::Integer:
            EXPECT_EQ(Block().*key.integer, written.*key.integer);
            break;
        case HeaderValueKind::Real:
            // Six decimals in the file.
            EXPECT_NEAR(Block().*key.real, written.*key.real, 5e-7);
            // The filled values have more than six decimals, so a value read back must differ
            // slightly. An exact match would mean that it had not passed through the file.
            EXPECT_NE(Block().*key.real, written.*key.real);
            break;
        }
    }
}

TEST_F(HeaderFile, FileWithFewKeysGivesTheDefaults)
{
    const std::string path = folder.File("few.hed");
    WriteAll(path,
             CrLfLines({"[General]", "SerialNumber=12", "", "[WellInfo]", "Company=Acme", "EndDepth=5000"}));
    // Differs from the fixture's 5, so the step of 20 below must come from the settings in force
    // when the file is read.
    UpdateParams([&](AcquisitionParams& block) { block.depthInterval = 20; });
    // Starting from a filled block shows that a missing key sets its default and does not leave
    // the old value standing.
    Block() = FilledWellHeader();
    Block().HighTemp = 1;

    ASSERT_FALSE(header.ReadHeaderFile(path));

    EXPECT_EQ(Block().SerialNumber, 12);
    EXPECT_EQ(Block().RecMode, 10);
    EXPECT_EQ(Block().Scale, 100);
    EXPECT_EQ(Block().SondeLength, 204);
    EXPECT_EQ(Block().OffsetGamma, 180);
    EXPECT_EQ(Block().HighTemp, 0);
    EXPECT_EQ(Block().Company, "Acme");
    EXPECT_EQ(Block().EndDepth, 5000);
    EXPECT_EQ(Block().LogMode, 10);
    EXPECT_EQ(Block().step, 20); // the acquisition's depth interval
    EXPECT_EQ(Block().SondeAbbreviation, "ZEV");
    EXPECT_EQ(Block().Startdepth, 0);
    EXPECT_EQ(Block().RunNo3, 0);
    EXPECT_EQ(Block().Wellname, "");
    EXPECT_EQ(Block().Comment10, "");
    EXPECT_EQ(Block().CasRecWeight3, 0.0);
    EXPECT_EQ(Block().KellyBushing, 0.0);
}

TEST_F(HeaderFile, MissingFileOrSectionIsReported)
{
    Block().Company = "kept";
    Block().Scale = 500;
    EXPECT_TRUE(header.ReadHeaderFile(folder.File("nothing.hed")));
    // Nothing was read, so the header in use stays as it was.
    EXPECT_EQ(Block().Company, "kept");
    EXPECT_EQ(Block().Scale, 500);

    // A refused file leaves the header of the next log as it was.
    const std::string noWellInfo = folder.File("general_only.hed");
    // This file has a valid [General] section, yet its Scale of 50 must not arrive. The reader
    // therefore has to know that both sections exist before it changes the block.
    WriteAll(noWellInfo, CrLfLines({"[General]", "Scale=50"}));
    EXPECT_TRUE(header.ReadHeaderFile(noWellInfo));
    EXPECT_EQ(Block().Scale, 500);
    EXPECT_EQ(Block().Company, "kept");

    const std::string noGeneral = folder.File("wellinfo_only.hed");
    WriteAll(noGeneral, CrLfLines({"[WellInfo]", "Company=Acme"}));
    EXPECT_TRUE(header.ReadHeaderFile(noGeneral));
    EXPECT_EQ(Block().Company, "kept");

    const std::string otherContent = folder.File("picture.hed");
    WriteAll(otherContent, "\x89PNG\r\n\x1a\n binary");
    EXPECT_TRUE(header.ReadHeaderFile(otherContent));
    EXPECT_EQ(Block().Company, "kept");
    EXPECT_EQ(Block().Scale, 500);
    // These refusals are told by the return value alone, without a message box.
    EXPECT_EQ(boxes.Count(), 0u);

    EXPECT_TRUE(header.ReadWellInfo(noWellInfo));
    EXPECT_EQ(Block().Company, "kept");
    // ReadWellInfo needs no [General] section: it accepts the file that ReadHeaderFile refused,
    // and it leaves Scale alone.
    EXPECT_FALSE(header.ReadWellInfo(noGeneral));
    EXPECT_EQ(Block().Company, "Acme");
    EXPECT_EQ(Block().Scale, 500);
}

TEST_F(HeaderFile, AFileFarTooLargeForAHeaderIsRefusedWithAMessage)
{
    Block().Company = "kept";
    Block().Scale = 500;
    const std::string path = folder.File("video.hed");
    {
        std::ofstream out(path, std::ios::binary);
        // The file begins as a complete header, so its size is the one reason to refuse it.
        out << CrLfLines({"[General]", "Scale=50", "[WellInfo]", "Company=Acme"});
    }
    std::filesystem::resize_file(path, 100 * 1024 * 1024); // a hole: no time, no disk

    EXPECT_TRUE(header.ReadHeaderFile(path));
    EXPECT_EQ(Block().Company, "kept");
    EXPECT_EQ(Block().Scale, 500);
    ASSERT_EQ(boxes.Count(), 1u);
    // The message counts 1024 * 1024 bytes as one MB, which makes this file exactly 100.0 MB.
    EXPECT_EQ(boxes.Last().text,
              "\"" + path +
                  "\" is too large to be a settings or header file (100.0 MB; at most 4 MB): "
                  "it was not read.");
    EXPECT_EQ(std::filesystem::file_size(path), 100u * 1024 * 1024);
}

TEST_F(HeaderFile, LineBreakInATextCannotAddLinesToTheFile)
{
    // Each CR and each LF becomes one blank, so a CR LF pair leaves two blanks and the single LF
    // in Comment2 leaves one.
    Block().Company = "Acme\r\n[General]\r\nScale=1";
    Block().Comment2 = "two\nlines";
    const std::string path = folder.File("run42.hed");
    ASSERT_TRUE(header.WriteHeaderFile(path));
    const std::string text = ReadAll(path);
    EXPECT_NE(text.find("\r\nCompany=Acme  [General]  Scale=1\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nComment2=two lines\r\n"), std::string::npos);

    ASSERT_FALSE(header.ReadHeaderFile(path));
    // The scale of the run, not the 1 from the text, shows that the embedded section was not taken
    // as a section.
    EXPECT_EQ(Block().Scale, 200);
    EXPECT_EQ(Block().Company, "Acme  [General]  Scale=1");
}

TEST_F(HeaderFile, LongTextsAreCutTo255Characters)
{
    const std::string path = folder.File("long.hed");
    const std::string longText(300, 'w');
    // One text is over the limit and one exactly on it, so 300 characters lose their last 45 and
    // 255 lose none. The c_str() pointers belong to temporary strings that live until the end of
    // this statement, so the list must be used up within it.
    WriteAll(path, CrLfLines({"[General]", "[WellInfo]", ("Comment3=" + longText).c_str(),
                              ("Company=" + std::string(255, 'c')).c_str()}));
    ASSERT_FALSE(header.ReadHeaderFile(path));
    EXPECT_EQ(Block().Comment3, longText.substr(0, 255));
    EXPECT_EQ(Block().Company, std::string(255, 'c'));
}

TEST_F(HeaderFile, HighTempReadsYesInAnyCaseOrTheNumberOne)
{
    struct Case
    {
        const char* value;
        int expected;
    };
    // Only "yes" in any case and "1" count as high temperature; "true", "2" and an empty value
    // read as 0.
    const Case cases[] = {{"YES", 1}, {"yes", 1}, {"Yes", 1},  {"1", 1}, {"no", 0},
                          {"NO", 0},  {"2", 0},   {"true", 0}, {"", 0}};
    const std::string path = folder.File("hightemp.hed");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        WriteAll(path, CrLfLines({"[General]", (std::string("HighTemp=") + c.value).c_str(), "[WellInfo]"}));
        // Starts from the opposite value, so a reader that leaves the field alone fails in every
        // case.
        Block().HighTemp = 1 - c.expected;
        ASSERT_FALSE(header.ReadHeaderFile(path));
        EXPECT_EQ(Block().HighTemp, c.expected);
    }
}

TEST_F(HeaderFile, NumbersReadAsTheGettersConvertThem)
{
    const std::string path = folder.File("numbers.hed");
    // A number ends at the first character that does not fit, so "200m" gives 200. "abc" gives 0
    // and not the default length, because the key is present. A comma works as the decimal sign,
    // and blanks around key and value are dropped.
    WriteAll(path, CrLfLines({"[General]", "Scale=200m", "SondeLength=abc", "[WellInfo]", "DrillFloor=12,75",
                              "GroundLevel=-1,5", " Deepest1 = 98.5 ", "step=-3"}));
    ASSERT_FALSE(header.ReadHeaderFile(path));
    EXPECT_EQ(Block().Scale, 200);
    EXPECT_EQ(Block().SondeLength, 0);
    EXPECT_DOUBLE_EQ(Block().DrillFloor, 12.75);
    EXPECT_DOUBLE_EQ(Block().GroundLevel, -1.5);
    EXPECT_DOUBLE_EQ(Block().Deepest1, 98.5);
    EXPECT_EQ(Block().step, -3);
}

TEST_F(HeaderFile, RelativeNamesLiveInTheProgramFolder)
{
    std::filesystem::create_directory(folder.path / "Demo");
    // The fixture has made the temporary folder the program folder, so the relative name must end
    // up there and not in the working directory of the test process.
    ASSERT_TRUE(header.WriteHeaderFile("Demo/demo.hed"));
    EXPECT_TRUE(std::filesystem::exists(folder.path / "Demo" / "demo.hed"));
    Block().SondeLength = 1;
    ASSERT_FALSE(header.ReadHeaderFile("Demo/demo.hed"));
    EXPECT_EQ(Block().SondeLength, 204);
}

TEST_F(HeaderFile, PatchesReplaceTheirKeyAndKeepEveryOtherLine)
{
    const std::string path = folder.File("run42.hed");
    ASSERT_TRUE(header.WriteHeaderFile(path));
    const std::string before = ReadAll(path);

    // Depths are passed in metres and stored as whole millimetres; the step and the time are
    // stored as given.
    PatchHeaderStartKeys(path, 12.3456, 25);
    PatchHeaderEndDepth(path, 99.9999);
    PatchHeaderEndTime(path, 3600000);
    PatchHeaderStackingCount(path, 60);
    PatchHeaderScale(path, 500);

    std::string expected = before;
    // Checks that the old line exists before replacing it, so an expectation that no longer fits
    // the written file fails here by name. The CR LF at both ends keeps a key from matching inside
    // a longer one.
    auto replace = [&expected](const std::string& from, const std::string& to) {
        const auto at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("\r\nStartdepth=0\r\n", "\r\nStartdepth=12346\r\n"); // 12345.6 mm to the nearest
    // Replacing the line with itself asserts that StartTime was 0, and the comparison at the end
    // then requires that it still is.
    replace("\r\nStartTime=0\r\n", "\r\nStartTime=0\r\n");
    // The old value is the block's own step after set-up, 10, and not the fixture's depth interval
    // of 5.
    replace("\r\nstep=10\r\n", "\r\nstep=25\r\n");
    replace("\r\nEndDepth=0\r\n", "\r\nEndDepth=100000\r\n"); // 99999.9 mm
    replace("\r\nEndTime=0\r\n", "\r\nEndTime=3600000\r\n");
    replace("\r\nScale=200\r\n", "\r\nScale=500\r\n");
    std::string actual = ReadAll(path);
    // The stacking count is new to [General]; where the store puts it is its
    // own affair, but it must be in [General] and change nothing else.
    CIni ini(path, 1);
    // The default of -1 tells a missing key from a stored one, so the next line proves that the
    // count did not go to [WellInfo] as well.
    EXPECT_EQ(ini.GetInt("StackingCount", -1, "General"), 60);
    EXPECT_EQ(ini.GetInt("StackingCount", -1, "WellInfo"), -1);
    const auto stacking = actual.find("StackingCount=60\r\n");
    ASSERT_NE(stacking, std::string::npos);
    // With the one new line taken out, the rest must equal the expected file byte for byte.
    actual.erase(stacking, std::string("StackingCount=60\r\n").size());
    EXPECT_EQ(actual, expected);
}

TEST_F(HeaderFile, PatchesFromTwoThreadsLoseNoUpdate)
{
    const std::string path = folder.File("run42.hed");
    ASSERT_TRUE(header.WriteHeaderFile(path));
    constexpr int kRounds = 200;
    // The two threads patch different keys of the same file. If both read it and then each wrote
    // its own version back, the later write would undo the other's key.
    std::thread receiver([&path] {
        for (int i = 1; i <= kRounds; ++i) {
            PatchHeaderStartDepth(path, i);
        }
    });
    for (int i = 1; i <= kRounds; ++i) {
        PatchHeaderEndDepth(path, i + 0.5);
    }
    // The file is read after both threads are done. A std::thread that is still joinable when
    // destroyed would also end the program.
    receiver.join();

    ASSERT_FALSE(header.ReadHeaderFile(path));
    // The values rise with each round, so the file must hold the last ones: 200 m as 200000 mm and
    // 200.5 m as 200500 mm.
    EXPECT_EQ(Block().Startdepth, kRounds * 1000);
    EXPECT_EQ(Block().EndDepth, kRounds * 1000 + 500);
    EXPECT_EQ(Block().Company, "");
    EXPECT_EQ(Block().SondeLength, 204);
    EXPECT_EQ(folder.EntryCount(), 1u);
}

// Both intervals are passed in each call and the mode picks one: the 250 ms for time mode, the 5
// cm for up and down.
TEST(HeaderStep, TimeModeStepsInMillisecondsOthersInCentimetres)
{
    EXPECT_EQ(HeaderStepFor(HeaderModeTime, 250, 5), 250);
    EXPECT_EQ(HeaderStepFor(HeaderModeUp, 250, 5), 5);
    EXPECT_EQ(HeaderStepFor(HeaderModeDown, 250, 5), 5);
}

} // namespace
