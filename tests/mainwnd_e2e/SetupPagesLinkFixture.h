#pragma once
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "MainWindowLinkFixture.h"
#include "app/BlockSnapshots.h"
#include "support/ConditionWait.h"

// Setup pages in a host beside the main window, whose link sends their
// commands to the emulator.
class SetupPagesLinkTest : public MainWindowWithEmulator
{
protected:
    void SetUp() override
    {
        MainWindowWithEmulator::SetUp();
        host_ = std::make_unique<QWidget>();
        host_->resize(460, 360);
        host_->show();
    }
    void TearDown() override
    {
        // The pages are the tests' own members, gone after the host.
        for (QWidget* page : host_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            page->setParent(nullptr);
        }
        host_.reset();
        MainWindowWithEmulator::TearDown();
    }
    // The window connected, the logger at rest sending status frames.
    CZEV_Dlg& Connect()
    {
        CZEV_Dlg& window = OpenWindow();
        EXPECT_TRUE(WaitFor([] { return theApp.link.linkConnected.load(); }));
        EXPECT_TRUE(WaitFor([] { return SnapshotReadback().statusFrameSeq >= 2; }));
        return window;
    }
    // The logger streams time-mode frames with the sonde on.
    CZEV_Dlg& StartStreaming()
    {
        CZEV_Dlg& window = OpenWindow();
        EXPECT_TRUE(WaitFor([] { return theApp.link.linkConnected.load(); }));
        {
            const BlocksLock lock;
            AcquisitionParams& params = theApp.Params(lock);
            params.recordingMode = RecModeTime;
            params.timeInterval = 500;
            params.traceLength = 1;
        }
        theApp.link.sondePowered = true;
        window.usb.SendCmd8();
        EXPECT_TRUE(WaitFor([] { return SnapshotReadback().spectrumFrameSeq >= 2; }));
        return window;
    }
    // The bytes of the last command of `code` the logger received.
    std::vector<std::uint8_t> LastCommand(std::uint8_t code) const
    {
        std::vector<std::uint8_t> bytes;
        for (const EmuCommandRecord& c : emu.Commands()) {
            if (c.length > 0 && c.bytes[0] == code) {
                bytes.assign(c.bytes, c.bytes + std::min<std::uint32_t>(c.length, sizeof c.bytes));
            }
        }
        return bytes;
    }
    template <typename Array> static std::vector<std::uint8_t> Bytes(const Array& command)
    {
        return std::vector<std::uint8_t>(command.begin(), command.end());
    }

    std::unique_ptr<QWidget> host_;
};
