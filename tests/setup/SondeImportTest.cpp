/*
 * Covers reading an import text into a sonde record and a 256-entry offset table, and writing a
 * sonde slot to the table, offsets and backup files. Block builds the offset text that the parser
 * and import cases share. The fixture lays down known table and offsets contents in a temporary
 * folder, so a change shows when the files are read back. An import runs through ReadSondeImport,
 * ImportedSondeKeys and WriteSondeFiles in that order; a removal starts from RemovedSondeKeys and
 * passes no offsets.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "setup/SondeImport.h"

namespace fs = std::filesystem;

namespace {

std::string Block(char separator, int count, int firstValue = 0)
{
    std::ostringstream text;
    text << "~A offsets\n";
    for (int i = 0; i < count; ++i) {
        // Values wrap at 256 so that they stay within a byte: with firstValue 7, row 248 holds 255
        // and row 249 holds 0.
        text << i << separator << (firstValue + i) % 256 << "\n";
    }
    return text.str();
}

std::string Read(const fs::path& path)
{
    // Binary mode keeps line ends and raw offset bytes as they are on disk. A file that cannot be
    // opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& text)
{
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so the next line may read or replace it. Missing parent folders are not created.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(OffsetBlock, CommasAndSemicolonsReadAlike)
{
    EhtOffsetTable commas{}, semicolons{};
    // Lines ahead of the marker are passed over, so a block may follow a key section in the same
    // text.
    ASSERT_EQ(ParseOffsetBlock("[Sonde]\nx=1\n" + Block(',', 256, 7), commas, "~A"), OffsetTableOk);
    ASSERT_EQ(ParseOffsetBlock(Block(';', 256, 7), semicolons, "~A"), OffsetTableOk);
    EXPECT_EQ(commas, semicolons);
    EXPECT_EQ(commas[0], 7);
    EXPECT_EQ(commas[255], (7 + 255) % 256);
}

TEST(OffsetBlock, BadBlocksAreRefused)
{
    struct Row
    {
        const char* what;
        std::string text;
    };
    // Block's first line is 11 characters with its line end, so substr(11) leaves bare rows, while
    // substr(3) drops just the marker and lets the hand-written one open the block. The short
    // block ends at index 254.
    const Row rows[] = {
        {"short", Block(',', 255)},
        {"no marker", Block(',', 256).substr(11)},
        {"marker not at line start", " " + Block(',', 256)},
        {"gap in the indexes", "~A\n0,1\n1,1\n3,1\n" + Block(',', 256).substr(3)},
        {"line without separator", "~A\n0,1\n17\n" + Block(',', 256).substr(3)},
        {"value above a byte", "~A\n0,256\n" + Block(',', 256).substr(3)},
        {"negative value", "~A\n0,-1\n" + Block(',', 256).substr(3)},
    };
    for (const Row& row : rows) {
        EhtOffsetTable table{};
        EXPECT_EQ(ParseOffsetBlock(row.text, table, "~A"), OffsetTableBad) << row.what;
    }
}

class SondeFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("sondefiles_" + std::to_string(::getpid()));
        // Process ids are reused, so a folder left behind by an aborted run is cleared before the
        // new one is built.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "Ressources");
        paths_ = SondeFilesIn(folder_.string() + "/");
        // The slot starts out occupied with range coefficients switched on, so keys reset by a
        // write can be told from keys it left alone.
        Write(paths_.table, "[Sonde0]\r\nSerialNumber=0012\r\nUseRangCoef=yes\r\nRangeCoef0=5\r\n");
        Write(paths_.offsets, std::string(2560, '\x01'));
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
    SondeFilePaths paths_;
};

TEST_F(SondeFilesTest, ImportWritesEveryKeyAndKeepsABackup)
{
    // The GammaCoef of 25 comes back as 10, and SondeLength, which is absent here, comes back as
    // 193. Serial number 345 is stored padded to four digits.
    Write(folder_ / "s.qvk", "[Sonde]\nSerialNumber=345\nGammaCoef=25\n" + Block(',', 256));
    const auto sonde = ReadSondeImport((folder_ / "s.qvk").string());
    ASSERT_TRUE(sonde);
    EXPECT_EQ(sonde->SerialNumber, 345);
    EXPECT_DOUBLE_EQ(sonde->GammaCoef, 10.0);
    EXPECT_EQ(sonde->SondeLength, 193);
    std::vector<std::uint8_t> offsets(2560, 2);
    std::string failure;
    ASSERT_TRUE(WriteSondeFiles(paths_, 0, ImportedSondeKeys(*sonde), &offsets, &failure)) << failure;
    const std::string table = Read(paths_.table);
    EXPECT_NE(table.find("SerialNumber=0345"), std::string::npos);
    // The previous sonde's range coefficients do not survive in the slot.
    EXPECT_NE(table.find("UseRangCoef=no"), std::string::npos);
    EXPECT_NE(table.find("RangeCoef0=0"), std::string::npos);
    EXPECT_EQ(Read(paths_.offsets), std::string(2560, '\x02'));
    // The backup holds the offsets as they stood before the write, not the new ones.
    EXPECT_EQ(Read(paths_.backup), std::string(2560, '\x01'));
}

TEST_F(SondeFilesTest, FileWithoutSerialNumberIsNoSonde)
{
    // The block is complete, so the absent serial number alone decides the refusal.
    Write(folder_ / "s.qvk", "[Sonde]\nSondeLength=200\n" + Block(',', 256));
    EXPECT_FALSE(ReadSondeImport((folder_ / "s.qvk").string()));
}

TEST_F(SondeFilesTest, UnwritableTableLeavesTheOtherFilesUnchanged)
{
    Write(paths_.backup, "old backup");
    const std::string offsets = Read(paths_.offsets);
    fs::remove(paths_.table);
    // A directory at that path makes opening it as a file fail even for a user whom file
    // permissions would not stop.
    fs::create_directory(paths_.table); // a table that cannot be written
    std::vector<std::uint8_t> fresh(2560, 9);
    SondeRecord sonde;
    sonde.SerialNumber = 77;
    std::string failure;
    EXPECT_FALSE(WriteSondeFiles(paths_, 0, ImportedSondeKeys(sonde), &fresh, &failure));
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(Read(paths_.offsets), offsets);
    EXPECT_EQ(Read(paths_.backup), "old backup");
}

TEST_F(SondeFilesTest, RemovalWritesTheFreeSlot)
{
    std::string failure;
    // With a null offsets pointer just the keys are written, and the offsets file keeps its old
    // bytes.
    ASSERT_TRUE(WriteSondeFiles(paths_, 0, RemovedSondeKeys(), nullptr, &failure));
    const std::string table = Read(paths_.table);
    EXPECT_NE(table.find("SerialNumber=-"), std::string::npos);
    EXPECT_NE(table.find("GammaOffset=150"), std::string::npos);
    EXPECT_EQ(Read(paths_.offsets), std::string(2560, '\x01'));
}
