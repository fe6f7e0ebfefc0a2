#include <functional>
#include <stdexcept>

#include "SettingsTestSupport.h"
#include "settings/Ini.h"
#include "settings/WholeFileWriter.h"

// A save of several keys goes into its file whole or not at all, however it
// ends: committed, left by an exception, or by a return before it was whole.

namespace {

class IniSaveTest : public SettingsFolderTest
{
protected:
    void SetUp() override
    {
        SettingsFolderTest::SetUp();
        file = Path("s.ini");
        WriteFile(file, kBefore);
        SetDiskFlushObserver([this](const std::string& path) {
            if (path != folder.string()) {
                ++replacements;
            }
        });
    }
    void TearDown() override
    {
        SetDiskFlushObserver({});
        SettingsFolderTest::TearDown();
    }

    static constexpr const char* kBefore = "[S]\r\na=0\r\nb=0\r\n";
    std::string file;
    int replacements = 0;
};

// Writes a, then b, then commits, unless `end` stops the save after a.
void SaveTwoKeys(const std::string& file, const std::function<bool()>& end)
{
    CIni ini(file, "S", 1);
    IniSave save(ini);
    ini.WriteInt("a", 1);
    EXPECT_EQ(ini.GetInt("a", -1), 0) << "a getter reads the file without the held writes";
    if (end()) {
        return;
    }
    ini.WriteInt("b", 2);
    save.Commit();
}

TEST_F(IniSaveTest, ACommittedSaveReplacesTheFileOnceWithEveryKey)
{
    SaveTwoKeys(file, [] { return false; });
    EXPECT_EQ(ReadFile(file), "[S]\r\na=1\r\nb=2\r\n");
    EXPECT_EQ(replacements, 1);
}

TEST_F(IniSaveTest, ASaveThatEndsBeforeItsCommitWritesNothing)
{
    const struct
    {
        const char* what;
        std::function<bool()> end;
    } rows[] = {
        {"an exception", []() -> bool { throw std::runtime_error("in the middle of the save"); }},
        {"an early return", [] { return true; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        try {
            SaveTwoKeys(file, row.end);
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(ReadFile(file), kBefore);
        EXPECT_EQ(replacements, 0);
    }
}

TEST_F(IniSaveTest, WritesAfterTheSaveGoToTheFileOneByOne)
{
    CIni ini(file, "S", 1);
    {
        IniSave save(ini);
        ini.WriteInt("a", 1);
    }
    ini.WriteInt("b", 2);
    EXPECT_EQ(ReadFile(file), "[S]\r\na=0\r\nb=2\r\n");
    EXPECT_EQ(replacements, 1);
}

} // namespace
