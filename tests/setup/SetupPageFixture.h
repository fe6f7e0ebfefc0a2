#pragma once
#include <QWidget>
#include <cstdint>
#include <vector>

#include "app/BlockSnapshots.h"
#include "mainwnd/MainWindowFixture.h"
#include "setup/PageServices.h"
#include "support/TestApplication.h"

// What a page asked of the main window.
struct RecordedServices
{
    std::vector<std::uint8_t> sent;
    int saves = 0;
    int resets = 0;

    PageServices Services()
    {
        PageServices services;
        services.sendCommand = [this](std::uint8_t code) { sent.push_back(code); };
        services.saveParameters = [this] { ++saves; };
        services.resetDisplays = [this] { ++resets; };
        return services;
    }
    int Count(std::uint8_t code) const
    {
        int n = 0;
        for (std::uint8_t c : sent) {
            n += c == code;
        }
        return n;
    }
};

// A page on its own, in a host window shown offscreen, over fresh blocks.
class SetupPageTest : public MainWindowTest
{
protected:
    // The pages are members of the tests: the application comes first.
    SetupPageTest() { EnsureTestApplication(); }
    void SetUp() override
    {
        MainWindowTest::SetUp();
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
        MainWindowTest::TearDown();
    }
    template <typename Change> static void WithBlocks(Change change)
    {
        const BlocksLock lock;
        change();
    }
    // The logger answers with a depth or spectrum frame.
    static void FrameArrives(bool spectrum, std::uint8_t gain, std::uint8_t drive, std::uint8_t mode = 1)
    {
        UpdateReadback([&](LoggerReadback& rb) {
            rb.verifyStatus = 1;
            rb.upGainReadback = gain;
            rb.downDriveReadback = drive;
            rb.spectrumMode = mode;
            ++rb.dataFrameSeq;
            if (spectrum) {
                ++rb.spectrumFrameSeq;
            }
        });
    }
    static void Linked(bool powered)
    {
        theApp.link.linkState = 255;
        theApp.link.sondePowered = powered;
    }

    std::unique_ptr<QWidget> host_;
    RecordedServices services_;
};
