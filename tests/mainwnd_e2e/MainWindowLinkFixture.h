#pragma once
#include <dlfcn.h>
#include <unistd.h>

#include "app/BlockSnapshots.h"
#include "link/FrameDispatcher.h"
#include "link/LinkGlobals.h"
#include "link_e2e/LinkFixture.h"
#include "mainwnd/MainWindowFixture.h"
#include "platform/WorkerThread.h"
#include "settings/Ini.h"
#include "stream/RunFileReader.h"
#include "ui/probebar/PowerDlg.h"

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

// The main window with the emulator, a sonde chosen and the emulator's own
// controls at hand: the winch and the logger's mode.
class PoweredSondeTest : public MainWindowWithEmulator
{
protected:
    void SetUp() override
    {
        MainWindowWithEmulator::SetUp();
        setWinchSpeed =
            reinterpret_cast<decltype(&::EmuSetWinchSpeed)>(dlsym(emu.module, "EmuSetWinchSpeed"));
        loggerMode = reinterpret_cast<decltype(&::EmuGetLoggerMode)>(dlsym(emu.module, "EmuGetLoggerMode"));
        ASSERT_NE(setWinchSpeed, nullptr);
        ASSERT_NE(loggerMode, nullptr);
    }

    // The window with a sonde chosen, the logger's status frames arriving
    // four times as fast as in the field, and the command log empty.
    CPowerDlg& ConnectedBar()
    {
        CZEV_Dlg& window = OpenWindow();
        auto* bar = dynamic_cast<CPowerDlg*>(window.power);
        EXPECT_NE(bar, nullptr);
        UpdateSondes([&](SondeTable& block) {
            block.currentIndex = 0;
            block.records[0].SerialNumber = 1;
        });
        emu.SetClockRate(4.0);
        EXPECT_TRUE(WaitFor([] { return theApp.link.linkConnected && theApp.link.linkState >= 4; }));
        emu.ClearCommandLog();
        return *bar;
    }

    // Presses the power button once its debounce has run out.
    static void PressPower(CPowerDlg& bar)
    {
        ASSERT_TRUE(WaitFor([&] { return !bar.IsTimerActive(CPowerDlg::kDebounceTimer); }));
        bar.OnBnClickedPower();
    }

    void PowerOn(CPowerDlg& bar)
    {
        PressPower(bar);
        ASSERT_TRUE(WaitFor([&] { return !theApp.link.powerChangePending && loggerMode() == RecModeTime; }));
        ASSERT_TRUE(bar.ShownPowered());
    }

    // Lets the winch stand until the logger has sent four depth frames and no
    // spectrum frame: every step it crossed has reached the decoders.
    void WaitForTheWinchToRest()
    {
        setWinchSpeed(0.0);
        std::uint32_t spectra = SnapshotReadback().spectrumFrameSeq;
        std::uint32_t frames = SnapshotReadback().dataFrameSeq;
        ASSERT_TRUE(WaitFor([&] {
            const LoggerReadback now = SnapshotReadback();
            if (now.spectrumFrameSeq != spectra) {
                spectra = now.spectrumFrameSeq;
                frames = now.dataFrameSeq;
            }
            return now.dataFrameSeq >= frames + 4;
        }));
    }

    // Every record of a run file, in order.
    static std::vector<RunRecord> ReadAll(const std::string& path)
    {
        RunFileReader reader;
        EXPECT_TRUE(reader.Open(path));
        std::vector<RunRecord> records;
        RunRecord record;
        while (reader.Next(record) == RunRead::Record) {
            records.push_back(record);
        }
        return records;
    }

    // A key of the run header's WellInfo section, -999999 where it is missing.
    static int HeaderInt(const std::string& path, const std::string& key)
    {
        return CIni(path, 0).GetInt("WellInfo", key, -999999);
    }

    decltype(&::EmuSetWinchSpeed) setWinchSpeed = nullptr;
    decltype(&::EmuGetLoggerMode) loggerMode = nullptr;
};
