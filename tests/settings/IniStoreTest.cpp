/*
 * Checks the functions that read and write single keys of a settings file by path: how names
 * match, what a write does to the rest of the file, and what is left behind when it fails. Most
 * tests write a file with known bytes into the fixture's folder, call IniWriteString or a reader,
 * and compare the whole file, since line ends and spacing count as much as values. Replacements
 * are seen through the file's stamp and the disk flush observer, which reports the path of each
 * flush. Tests that take permissions away give them back before they end.
 */
#include <thread>
#include <vector>

#include "SettingsTestSupport.h"
#include "settings/AtomicFile.h"
#include "settings/IniStore.h"

namespace {

using IniStoreTest = SettingsFolderTest;

TEST_F(IniStoreTest, NamesMatchRegardlessOfCaseAndSurroundingBlanks)
{
    WriteFile(Path("a.ini"), "[ Sonde0 ]\r\n  GammaOffset  = 180 \r\nSerialNumber=7\r\n");
    // Blanks are ignored around names in the file and in the arguments alike. The last two rows
    // are near misses: "Gamma" is only the start of an existing key and must not match it.
    struct Case
    {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Sonde0", "GammaOffset ", "180"},  {"sonde0", "GAMMAOFFSET", "180"},
        {" SONDE0 ", "gammaoffset", "180"}, {"Sonde0", "serialnumber ", "7"},
        {"Sonde1", "GammaOffset", "dflt"},  {"Sonde0", "Gamma", "dflt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IniReadString(Path("a.ini"), c.section, c.key, "dflt"), c.expected)
            << c.section << "/" << c.key;
    }
}

TEST_F(IniStoreTest, MissingFileReadsAsDefault)
{
    EXPECT_EQ(IniReadString(Path("none.ini"), "S", "K", "fallback"), "fallback");
    EXPECT_FALSE(IniLookup(Path("none.ini"), "S", "K"));
}

TEST_F(IniStoreTest, FirstOfTwoEqualKeysOrSectionsIsTheOneRead)
{
    WriteFile(Path("a.ini"), "[S]\nk=first\nk=second\n[s]\nk=third\n");
    EXPECT_EQ(IniReadString(Path("a.ini"), "S", "K", ""), "first");
}

TEST_F(IniStoreTest, ValuesAreCutTo255Characters)
{
    const std::string longValue(300, 'x');
    ASSERT_TRUE(IniWriteString(Path("a.ini"), "S", "K", longValue));
    EXPECT_EQ(IniReadString(Path("a.ini"), "S", "K", ""), std::string(255, 'x'));
    // The file keeps what was written; only the read is cut.
    EXPECT_EQ(IniLookup(Path("a.ini"), "S", "K")->size(), 300u);
    // A default is cut to the same 255 characters as a value from the file.
    EXPECT_EQ(IniReadString(Path("a.ini"), "S", "missing", std::string(256, 'd')), std::string(255, 'd'));
}

TEST_F(IniStoreTest, WriteCreatesFileAndSectionWithCrLfLines)
{
    // The first call creates the file and the section, the second adds its key to that section,
    // and the third appends a new section at the end.
    ASSERT_TRUE(IniWriteString(Path("new.ini"), "uDrelLogger", "Tempdir", "/tmp"));
    ASSERT_TRUE(IniWriteString(Path("new.ini"), "uDrelLogger", "FileName", "demo_zev.qvd"));
    ASSERT_TRUE(IniWriteString(Path("new.ini"), "Spectrograph", "UseBackground", "yes"));
    EXPECT_EQ(ReadFile(Path("new.ini")), "[uDrelLogger]\r\nTempdir=/tmp\r\nFileName=demo_zev.qvd\r\n"
                                         "[Spectrograph]\r\nUseBackground=yes\r\n");
}

TEST_F(IniStoreTest, WriteKeepsEveryOtherLineByteForByte)
{
    // Mixed line ends, comments, odd spacing, a blank line before the next
    // section and a last line without a line end.
    const std::string before = "; comment line\n"
                               "[General]\r\n"
                               "  Title = Well A \r\n"
                               "Depth=12.5\n"
                               "junk without equals\r\n"
                               "\r\n"
                               "[WellInfo]\n"
                               "Field =North";
    // A replaced line takes the caller's spelling of the key but keeps its own line end:
    // "Depth=12.5\n" becomes "depth=99\n". A new key goes after the section's last line that is
    // not blank, so the empty line before [WellInfo] stays where it was. When the last line of the
    // file has no line end, it gets a CR LF before anything is added after it, but replacing that
    // line itself adds none.
    struct Case
    {
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    } cases[] = {
        {"general", "depth", "99",
         "; comment line\n[General]\r\n  Title = Well A \r\ndepth=99\njunk without "
         "equals\r\n\r\n[WellInfo]\nField "
         "=North"},
        {"General", "NewKey", "v",
         "; comment line\n[General]\r\n  Title = Well A \r\nDepth=12.5\njunk without "
         "equals\r\nNewKey=v\r\n\r\n"
         "[WellInfo]\nField =North"},
        {"WellInfo", "Field", "South",
         "; comment line\n[General]\r\n  Title = Well A \r\nDepth=12.5\njunk without "
         "equals\r\n\r\n[WellInfo]\nField=South"},
        {"WellInfo", "Operator", "Jo",
         "; comment line\n[General]\r\n  Title = Well A \r\nDepth=12.5\njunk without "
         "equals\r\n\r\n[WellInfo]\nField =North\r\nOperator=Jo\r\n"},
        {"File1", "Name", "run",
         "; comment line\n[General]\r\n  Title = Well A \r\nDepth=12.5\njunk without "
         "equals\r\n\r\n[WellInfo]\nField =North\r\n[File1]\r\nName=run\r\n"},
    };
    for (const auto& c : cases) {
        // Each row starts from the same bytes, so its result comes from one write alone.
        WriteFile(Path("h.ini"), before);
        ASSERT_TRUE(IniWriteString(Path("h.ini"), c.section, c.key, c.value));
        EXPECT_EQ(ReadFile(Path("h.ini")), c.after) << c.section << "/" << c.key;
    }
}

TEST_F(IniStoreTest, LineBreaksInAValueNeverAddLines)
{
    // The CR and the LF each become one blank, so "\r\n" leaves two blanks after "one" and the
    // lone "\n" leaves one after "[Evil]". The text stays within the value and opens no section.
    ASSERT_TRUE(IniWriteString(Path("a.ini"), "S", "Comment", "one\r\n[Evil]\nk=v"));
    EXPECT_EQ(ReadFile(Path("a.ini")), "[S]\r\nComment=one  [Evil] k=v\r\n");
    EXPECT_FALSE(IniLookup(Path("a.ini"), "Evil", "k"));
}

// A header or settings key written again with the value it holds must not
// replace the file: that costs a rename each time, and a flush where the file
// must survive a power cut.
TEST_F(IniStoreTest, AWriteThatChangesNoByteLeavesTheFileAlone)
{
    struct Case
    {
        const char* key;
        const char* value;
        bool replaced;
    };
    // The second row differs only in the blanks around the key, which are not written, so the line
    // comes out the same. In the last row the value is empty but the key is missing, so a line
    // "Other=" is added and the file does change.
    const Case cases[] = {
        {"EndDepth", "1520", false},
        {" EndDepth ", "1520", false},
        {"EndDepth", "1521", true},
        {"Other", "", true},
    };
    for (const Case& c : cases) {
        WriteFile(Path("run.hed"), "[WellInfo]\r\nEndDepth=1520\r\n");
        const FileStamp before = StampOf(Path("run.hed"));
        std::vector<std::string> flushed;
        SetDiskFlushObserver([&](const std::string& path) { flushed.push_back(path); });
        ASSERT_TRUE(IniWriteString(Path("run.hed"), "WellInfo", c.key, c.value));
        SetDiskFlushObserver({});
        EXPECT_EQ(StampOf(Path("run.hed")) != before, c.replaced) << c.key << "=" << c.value;
        // A replacement flushes the new bytes before the rename and the folder after it.
        EXPECT_EQ(flushed.size(), c.replaced ? 2u : 0u) << c.key << "=" << c.value;
        // The check keeps a wrong count, already reported above, from indexing past the end of the
        // vector.
        if (flushed.size() == 2) {
            EXPECT_NE(flushed[0].find("run.hed.tmp"), std::string::npos) << flushed[0];
            EXPECT_EQ(flushed[1], folder.string());
        }
    }
}

TEST_F(IniStoreTest, AFailedWriteLeavesTheFileAsItWas)
{
    WriteFile(Path("a.ini"), "[S]\r\nK=1\r\n");
    std::filesystem::create_directory(Path("dir.ini"));
    // A directory stands where the file should be, so there is nothing to read or replace.
    EXPECT_FALSE(IniWriteString(Path("dir.ini"), "S", "K", "2"));
    // A write creates a missing file but not the folders leading to it.
    EXPECT_FALSE(IniWriteString(Path("no/such/folder/a.ini"), "S", "K", "2"));
    // Root is not bound by the permission bits, so this step would prove nothing there.
    if (::geteuid() != 0) {
        // The file itself stays writable. Without write permission on the folder, though, no
        // temporary can be created in it and no rename can take place.
        std::filesystem::permissions(folder,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(IniWriteString(Path("a.ini"), "S", "K", "2"));
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(ReadFile(Path("a.ini")), "[S]\r\nK=1\r\n");
    // No temporary file is left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) {
        ++entries;
    }
    // The two entries are a.ini and the directory dir.ini.
    EXPECT_EQ(entries, 2);
}

TEST_F(IniStoreTest, AFileTheUserMadeReadOnlyIsNotReplaced)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write any file";
    }
    WriteFile(Path("locked.ini"), "[S]\r\nK=1\r\n");
    // The folder stays writable, so a rename over the file would succeed; the write has to refuse
    // because of the file's own permissions.
    std::filesystem::permissions(Path("locked.ini"), std::filesystem::perms::owner_read);
    EXPECT_FALSE(IniWriteString(Path("locked.ini"), "S", "K", "2"));
    EXPECT_FALSE(IniWriteString(Path("locked.ini"), "S", "New", "3"));
    EXPECT_EQ(ReadFile(Path("locked.ini")), "[S]\r\nK=1\r\n");
    std::filesystem::permissions(Path("locked.ini"), std::filesystem::perms::owner_all);
}

TEST_F(IniStoreTest, WriteThroughALinkUpdatesTheFileItPointsAt)
{
    WriteFile(Path("real.ini"), "[S]\r\nK=1\r\n");
    std::filesystem::create_symlink(Path("real.ini"), Path("link.ini"));
    ASSERT_TRUE(IniWriteString(Path("link.ini"), "S", "K", "2"));
    // A rename onto the link's own path would put a plain file in its place and leave real.ini
    // with the old value.
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.ini")));
    EXPECT_EQ(ReadFile(Path("real.ini")), "[S]\r\nK=2\r\n");
}

// Each write reads the whole file, changes one line and puts the whole file back. If two threads
// overlapped in that, the later one would drop the other's key. The prefixes keep the 300 keys
// apart, so a lost update shows up as the default "lost".
TEST_F(IniStoreTest, TwoThreadsWritingOneFileLoseNoUpdate)
{
    constexpr int kPerThread = 150;
    auto writer = [&](const std::string& prefix) {
        for (int i = 0; i < kPerThread; ++i) {
            IniWriteString(Path("shared.ini"), "S", prefix + std::to_string(i), std::to_string(i));
        }
    };
    std::thread a(writer, "A"), b(writer, "B");
    a.join();
    b.join();
    for (const char* prefix : {"A", "B"}) {
        for (int i = 0; i < kPerThread; ++i) {
            EXPECT_EQ(IniReadString(Path("shared.ini"), "S", prefix + std::to_string(i), "lost"),
                      std::to_string(i));
        }
    }
}

TEST_F(IniStoreTest, SectionNamesAreListedInFileOrder)
{
    WriteFile(Path("a.ini"), "[One]\r\nk=1\r\n [ Two ] \r\n[Three]\r\n");
    EXPECT_EQ(IniSectionNames(Path("a.ini")), (std::vector<std::string>{"One", "Two", "Three"}));
    // "two" matches the existing "[ Two ]", so nothing is added; only "Four" gives a new line at
    // the end.
    ASSERT_TRUE(IniEnsureSection(Path("a.ini"), "two"));
    ASSERT_TRUE(IniEnsureSection(Path("a.ini"), "Four"));
    EXPECT_EQ(ReadFile(Path("a.ini")), "[One]\r\nk=1\r\n [ Two ] \r\n[Three]\r\n[Four]\r\n");
}

} // namespace
