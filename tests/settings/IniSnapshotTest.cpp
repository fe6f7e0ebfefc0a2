/*
 * Checks how settings files are read through snapshots: reads of one CIni share a reading until
 * the file changes, lookups take the first match, and a file above kIniFileSizeMax is refused with
 * a message box. Each test writes its files into the fixture's folder, reads them through CIni,
 * IniSnapshot::Take or IniLookup, and compares values, snapshots or the recorded boxes. A
 * MessageBoxRecorder has to stand before the first read of an oversized file, because the message
 * comes up during that read.
 */
#include <filesystem>
#include <unistd.h>

#include "SettingsTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxRecorder.h"
#include "settings/Ini.h"
#include "settings/IniSnapshot.h"
#include "settings/IniStore.h"
#include "support/NumericLocale.h"

namespace {

using IniSnapshotTest = SettingsFolderTest;

// A file of `size` bytes that starts with `text`; the rest is a hole, so a
// large one costs neither time nor disk.
void WriteSized(const std::string& path, const std::string& text, std::uintmax_t size)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // The block above has closed the stream, so the text is in the file before its size is set.
    std::filesystem::resize_file(path, size);
}

TEST_F(IniSnapshotTest, ReadsOfOneObjectShareOneReadingUntilTheFileChanges)
{
    WriteFile(Path("a.ini"), "[S]\r\na=1\r\nb=2\r\n");
    CIni ini(Path("a.ini"), "S", 1);
    const auto first = ini.ReadSnapshot();
    EXPECT_EQ(ini.GetInt("a", 0), 1);
    EXPECT_EQ(ini.GetInt("b", 0), 2);
    EXPECT_EQ(ini.ReadSnapshot(), first);

    // Rewritten in place with another length, as an editor may do.
    WriteFile(Path("a.ini"), "[S]\r\na=10\r\nb=20\r\n");
    // The text grew from 15 to 17 bytes, so the change shows in the size even if both writes fall
    // within one tick of the file clock.
    EXPECT_EQ(ini.GetInt("a", 0), 10);
    EXPECT_NE(ini.ReadSnapshot(), first);
}

TEST_F(IniSnapshotTest, AReadAfterAWriteSeesTheWriteWhicheverObjectWrote)
{
    WriteFile(Path("a.ini"), "[S]\r\nk=old\r\n");
    CIni reader(Path("a.ini"), "S", 1);
    CIni writer(Path("a.ini"), "S", 1);
    EXPECT_EQ(reader.GetString("k", ""), "old");

    reader.WriteString("k", "own");
    EXPECT_EQ(reader.GetString("k", ""), "own");
    // The reader had no part in this write, so it has to notice the change from the file itself.
    writer.WriteString("k", "other");
    EXPECT_EQ(reader.GetString("k", ""), "other");

    std::filesystem::remove(Path("a.ini"));
    EXPECT_EQ(reader.GetString("k", "gone"), "gone");
    writer.WriteString("k", "back");
    EXPECT_EQ(reader.GetString("k", ""), "back");
}

TEST_F(IniSnapshotTest, PointingTheObjectAtAnotherFileReadsThatFile)
{
    WriteFile(Path("a.ini"), "[S]\r\nk=a\r\n");
    WriteFile(Path("b.ini"), "[S]\r\nk=b\r\n");
    CIni ini(Path("a.ini"), "S", 1);
    EXPECT_EQ(ini.GetString("k", ""), "a");
    ini.SetFileName(Path("b.ini"));
    EXPECT_EQ(ini.GetString("k", ""), "b");
    // Assigning the field bypasses SetFileName, so the change of file has to be noticed at the
    // next read.
    ini.fileName = Path("a.ini");
    EXPECT_EQ(ini.GetString("k", ""), "a");
}

TEST_F(IniSnapshotTest, TheFirstSectionAndTheFirstKeyOfANameCount)
{
    WriteFile(Path("a.ini"),
              "k=before\r\n[S]\r\nk=first\r\nK = second\r\n[T]\r\nk=t\r\n[ s ]\r\nk=again\r\nnew=1\r\n");
    const auto file = IniSnapshot::Take(Path("a.ini"));
    EXPECT_EQ(file->Lookup("S", "k"), "first");
    EXPECT_EQ(file->Lookup("t", " K "), "t");
    // The key stands only under the second section, "[ s ]", which has the same name as "[S]" once
    // blanks and case are ignored. The section is still listed below, trimmed but in its own case.
    EXPECT_FALSE(file->Lookup("S", "new"));
    // A key above the first section header belongs to no section, and an empty section name does
    // not reach it either.
    EXPECT_FALSE(file->Lookup("", "k"));
    EXPECT_EQ(file->SectionNames(), (std::vector<std::string_view>{"S", "T", "s"}));
}

TEST_F(IniSnapshotTest, AFileFarTooLargeIsRefusedUnreadWithAMessage)
{
    MessageBoxRecorder boxes;
    const std::string path = Path("picked_by_mistake.hed");
    WriteSized(path, "[S]\r\nk=1\r\n", 100 * 1024 * 1024);

    CIni ini(path, "S", 1);
    // The file does hold k=1, so getting the default 7 shows that its content was not used.
    EXPECT_EQ(ini.GetInt("k", 7), 7);
    EXPECT_EQ(ini.GetString("k", "dflt"), "dflt");
    ASSERT_EQ(boxes.Count(), 1u); // once, not once per key
    EXPECT_EQ(boxes.Last().text,
              "\"" + path +
                  "\" is too large to be a settings or header file (100.0 MB; at most 4 MB): "
                  "it was not read.");
    // The mask picks the icon bits out of the flags, so the buttons are left out of the
    // comparison.
    EXPECT_EQ(boxes.Last().flags & 0xF0, unsigned{MB_ICONSTOP});
    EXPECT_EQ(IniSnapshot::Take(path)->GetOutcome(), IniSnapshot::Outcome::TooLarge);
    EXPECT_FALSE(IniLookup(path, "S", "k"));
    EXPECT_EQ(std::filesystem::file_size(path), 100u * 1024 * 1024);
}

TEST_F(IniSnapshotTest, TheSizeOfAFileTooLargeKeepsItsPointUnderADecimalCommaLocale)
{
    const auto locale = DecimalCommaLocale();
    ASSERT_TRUE(locale.IsActive())
        << "no decimal-comma locale installed; scripts/setup generates de_DE.UTF-8";
    MessageBoxRecorder boxes;
    const std::string path = Path("large.ini");
    // 5767168 bytes are 5.5 MB; the fraction is what a decimal-comma locale would turn into "5,5".
    WriteSized(path, "[S]\r\nk=1\r\n", 11 * 1024 * 1024 / 2);

    CIni ini(path, "S", 1);
    EXPECT_EQ(ini.GetInt("k", 7), 7);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().text.find("(5.5 MB; at most 4 MB)"), std::string::npos) << boxes.Last().text;
}

TEST_F(IniSnapshotTest, AFileAtTheLimitIsRead)
{
    MessageBoxRecorder boxes;
    WriteSized(Path("a.ini"), "[S]\r\nk=1\r\n", kIniFileSizeMax);
    // One byte over the limit is enough to be refused, so of the two reads below only this file's
    // gives the default and a box.
    WriteSized(Path("b.ini"), "[S]\r\nk=1\r\n", kIniFileSizeMax + 1);
    EXPECT_EQ(CIni(Path("a.ini"), "S", 1).GetInt("k", 7), 1);
    EXPECT_EQ(CIni(Path("b.ini"), "S", 1).GetInt("k", 7), 7);
    EXPECT_EQ(boxes.Count(), 1u);
}

} // namespace
