#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Widgets read the program's texts in the Windows-1252 code page. A literal
// typed in UTF-8 ("donnée") reaches the screen as "donnÃ©e", so the sources
// stay plain ASCII and write other characters as code-page escapes ("\xe9").
TEST(SourceTexts, EverySourceFileIsPlainAscii)
{
    const std::filesystem::path root = ZEV_SOURCE_DIR;
    std::vector<std::string> offenders;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src")) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        int line = 1;
        for (const char byte : bytes) {
            if (byte == '\n') {
                ++line;
            }
            if (static_cast<unsigned char>(byte) >= 0x80) {
                offenders.push_back(entry.path().string() + ":" + std::to_string(line));
                break;
            }
        }
    }
    EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}
