#pragma once
#include <unistd.h>

#include "link/FrameDispatcher.h"
#include "link/LinkGlobals.h"
#include "link_e2e/LinkFixture.h"
#include "mainwnd/MainWindowFixture.h"
#include "platform/WorkerThread.h"

// The main window as the program runs it, with the emulator in its program
// folder: the window's own link finds it, connects and shows the frames.
class MainWindowWithEmulator : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ResetLinkGlobals();
        theApp.link.frameCount = 0;
        const std::string driver = Path("libftd2xx.so");
        ASSERT_EQ(::symlink(ZEV_EMULATOR_LIBRARY, driver.c_str()), 0);
        ASSERT_TRUE(emu.Open(driver));
        emu.Reset();
    }
    void TearDown() override
    {
        theApp.link.exitRequested = true;
        EXPECT_TRUE(WorkerThread::UnblockAndWaitAll(std::chrono::seconds(30)));
        MainWindowTest::TearDown();
    }

    EmulatorSteering emu;
};
