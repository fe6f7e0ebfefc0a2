/*
 * Checks CRegistry, a key store kept in an INI file, by writing through an open key and reading
 * back through the same object or straight from the file. The fixture points the store at a file
 * in a fresh folder, so a key has to be made with Create before Open can find it. The last test
 * drops that path and checks where the store lies when the environment decides.
 */
#include "settings/Registry.h"
#include "SettingsTestSupport.h"
#include "settings/IniStore.h"

namespace {

using RegistryTest = SettingsFolderTest;
const char* const kKey = "Software\\Marvolentis\\ZEV\\TechnicalTools";

TEST_F(RegistryTest, OpenFailsUntilTheKeyIsCreated)
{
    CRegistry reg;
    EXPECT_FALSE(reg.Open(HKEY_CURRENT_USER, kKey));
    EXPECT_EQ(reg.hKey, nullptr);
    ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, kKey));
    EXPECT_NE(reg.hKey, nullptr);
    reg.Close();
    EXPECT_EQ(reg.hKey, nullptr);
    EXPECT_TRUE(reg.Open(HKEY_CURRENT_USER, kKey));
    reg.Close();
    // Keys on the created path exist too; names match without regard to case.
    EXPECT_TRUE(reg.Open(HKEY_CURRENT_USER, "software\\marvolentis"));
    reg.Close();
    // The start of an existing key name is not a match: path parts are compared whole.
    EXPECT_FALSE(reg.Open(HKEY_CURRENT_USER, "Software\\Marvo"));
}

TEST_F(RegistryTest, StringsRoundTripAndMissingValuesReadFalse)
{
    CRegistry reg;
    ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, kKey));
    EXPECT_TRUE(reg.WriteString("some text", "Name"));
    std::string out = "stale";
    EXPECT_TRUE(reg.ReadString(out, "name"));
    EXPECT_EQ(out, "some text");
    // A failed read also empties the output, so the caller cannot go on with the earlier text.
    EXPECT_FALSE(reg.ReadString(out, "Absent"));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(reg.WriteBool(true, "CalibrationOn"));
    EXPECT_TRUE(reg.WriteBool(false, "ErrorTracing"));
    EXPECT_EQ(IniLookup(RegistryStorePath(), kKey, "CalibrationOn"), "true");
    EXPECT_EQ(IniLookup(RegistryStorePath(), kKey, "ErrorTracing"), "false");
}

TEST_F(RegistryTest, SwitchIsOnOnlyForTrueInAnyCase)
{
    CRegistry reg;
    ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, kKey));
    struct Case
    {
        const char* text;
        bool expected;
    } cases[] = {{"true", true}, {"True", true}, {"TRUE", true}, {"\t true ", true}, {"false", false},
                 {"1", false},   {"yes", false}, {"", false},    {"truex", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(reg.WriteString(c.text, "Switch"));
        for (bool dflt : {true, false}) {
            // Starts as the opposite of the expected value, so the check passes only if ReadBool
            // assigns it. Running both defaults shows that a stored text decides even when it is
            // empty: with "" and a default of true the result is false.
            bool out = !c.expected;
            reg.ReadBool(out, "Switch", dflt);
            EXPECT_EQ(out, c.expected) << "'" << c.text << "'";
        }
    }
    for (bool dflt : {true, false}) {
        bool out = !dflt;
        reg.ReadBool(out, "Missing", dflt);
        EXPECT_EQ(out, dflt);
    }
}

TEST_F(RegistryTest, ClosedKeyNeitherReadsNorWrites)
{
    CRegistry reg;
    std::string out;
    EXPECT_FALSE(reg.WriteString("x", "Name"));
    EXPECT_FALSE(reg.ReadString(out, "Name"));
    // A refused write must not even create the store file.
    EXPECT_FALSE(std::filesystem::exists(RegistryStorePath()));
}

TEST_F(RegistryTest, StoreFollowsTheUserConfigurationFolder)
{
    SetRegistryStorePath("");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    ::setenv("XDG_CONFIG_HOME", (folder / "xdg").c_str(), 1);
    EXPECT_EQ(RegistryStorePath(), (folder / "xdg" / "ZEV" / "registry.ini").string());
    ::unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (home && home[0]) {
        EXPECT_EQ(RegistryStorePath(), std::string(home) + "/.config/ZEV/registry.ini");
    }
    if (xdg) {
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    }
}

} // namespace
