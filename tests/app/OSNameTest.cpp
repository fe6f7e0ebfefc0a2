/*
 * Checks how the system's name is built from the os-release text and the kernel release, first
 * with a table of texts and then on the running machine. Either part may be missing, and the comma
 * then goes with it.
 */
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include "app/OSName.h"
#include "app/ZEV.h"

namespace {

TEST(OSName, NamesTheDistributionAndTheKernel)
{
    const struct
    {
        const char* osRelease;
        const char* kernel;
        const char* name;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "6.1.0-18-amd64",
         "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64"},
        {"NAME=Fedora\nVERSION=39\n", "6.5.6", "Fedora, Linux 6.5.6"},                // no PRETTY_NAME
        {"# comment\n  PRETTY_NAME='Alpine v3' \r\n", "6.6", "Alpine v3, Linux 6.6"}, // quotes, blanks, CR
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "1", "Say \"hi\", Linux 1"},             // escapes
        {"PRETTY_NAME=\"Bad\tname\"\n", "1", "Badname, Linux 1"},                     // control characters
        {"PRETTY_NAME_X=\"not it\"\nXPRETTY_NAME=no\n", "5.10", "Linux 5.10"},        // only the exact key
        {"", "5.10", "Linux 5.10"},
        {"PRETTY_NAME=\"Ubuntu 22.04\"\n", "", "Ubuntu 22.04"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatOSName(c.osRelease, c.kernel), c.name) << c.osRelease;
    }
}

TEST(OSName, TheRunningSystemIsNamedWithItsKernelReleaseAndIsNoWindows9x)
{
    // The kernel is asked directly, so the expected release is the one of the machine running the
    // test.
    struct utsname system
    {
    };
    ASSERT_EQ(::uname(&system), 0);
    // Set to true beforehand, so that the false below shows GetOSName() clearing it.
    theApp.isWin9x = true;
    const std::string name = theApp.GetOSName();
    EXPECT_NE(name.find(std::string("Linux ") + system.release), std::string::npos) << name;
    EXPECT_FALSE(theApp.isWin9x);
}

} // namespace
