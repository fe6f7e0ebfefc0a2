// The demo sonde's import file is one that the probe page's import takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "DemoSonde.h"
#include "DemoWell.h"
#include "setup/SondeImport.h"

// Writes the file, then reads it back through two readers, one for the sonde's values and one for
// the offset table.
TEST(DemoSondeFile, ImportsAsTheDemoSondeWithAWholeOffsetTable)
{
    const auto folder = std::filesystem::temp_directory_path() / ("demo_sonde_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / kDemoSondeFileName).string();
    ASSERT_TRUE(WriteDemoSondeFile(path));

    const auto sonde = ReadSondeImport(path);
    ASSERT_TRUE(sonde.has_value());
    EXPECT_EQ(sonde->SerialNumber, kDemoSondeSerial);
    EXPECT_EQ(sonde->SondeLength, kDemoSondeLength);
    EXPECT_DOUBLE_EQ(sonde->GammaOffset, kDemoGammaOffset);
    EXPECT_DOUBLE_EQ(sonde->GammaCoef, 1.0);

    EhtOffsetTable offsets{};
    // Filled with 7 so that the zeros expected below must come from the read; an entry left
    // untouched keeps its 7.
    offsets.fill(7);
    EXPECT_EQ(ReadOffsetTable(path, offsets, "~A"), OffsetTableOk);
    EXPECT_EQ(offsets, EhtOffsetTable{});
    std::filesystem::remove_all(folder);
}
