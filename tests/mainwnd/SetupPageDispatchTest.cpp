#include "mainwnd/MainWindowFixture.h"
#include "setup/PageServices.h"

namespace {

class SetupPageDispatchTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The dying child starts afresh instead of forking a process with
        // the application's threads in it.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        MainWindowTest::SetUp();
    }
};

TEST_F(SetupPageDispatchTest, ACodeTheLoggerDoesNotKnowStopsADebugBuild)
{
#ifdef NDEBUG
    GTEST_SKIP() << "release builds drop the command";
#endif
    CZEV_Dlg& window = OpenWindow();
    const PageServices services = window.SetupPageServices();
    // A page's change sent under a code that no command has would never
    // reach the logger, and nobody would be told.
    for (const int code : {0x04, 0x0B}) {
        EXPECT_DEATH(services.Send(static_cast<std::uint8_t>(code)), "unknown logger command 0x0[4B]")
            << code;
    }
}

} // namespace
