/*
 * Takes the assembler's records on to the decoders and publishes the result in theApp.link. The
 * record length alone picks the decoder. A record of another length is not decoded, yet it still
 * counts as a frame and shows in the status bar.
 */
#include "link/FrameDispatcher.h"

#include <cstdio>

#include "app/ZEV.h"
#include "link/LinkStatusBar.h"
#include "settings/Preferences.h"
#include "stream/RecordDecoder.h"

int LinkStateForLength(std::size_t dispatchLength)
{
    if (dispatchLength == kStatusDispatchLength) {
        return LinkStates::StatusFrame;
    }
    if (dispatchLength == kDepthDispatchLength) {
        return LinkStates::DepthFrame;
    }
    // Lengths 16 and 20 lie below the smallest spectrum length, 27, so the order of these tests
    // does not affect the result.
    if (FrameAssembler::IsSpectrumLength(dispatchLength)) {
        return LinkStates::SpectrumFrame;
    }
    return LinkStates::OtherFrame;
}

FrameDispatcher::FrameDispatcher(RecordDecoder& decoder, LinkStatusBar* statusBar)
    : decoder_(decoder), statusBar_(statusBar)
{
}

void FrameDispatcher::OnHeader(std::uint8_t counter, std::uint16_t total)
{
    // The logged total includes the header and the end byte: a depth record dispatched with 16
    // bytes is logged as 24.
    DebugLog("USB::SearchTrameHeader. Counter :%2Xh Total Lenght :%d  \n", counter, static_cast<int>(total));
}

void FrameDispatcher::DispatchFrame(std::span<const std::uint8_t> record)
{
    const int state = LinkStateForLength(record.size());
    // Set before decoding, so the new state is already in place while the decoder runs.
    theApp.link.linkState = state;
    switch (state) {
    case LinkStates::StatusFrame:
        decoder_.DecodeStatusFrame(record);
        break;
    case LinkStates::DepthFrame:
        decoder_.DecodeDepthFrame(record);
        break;
    case LinkStates::SpectrumFrame:
        decoder_.DecodeSpectrumFrame(record);
        theApp.link.spectrumReceived = true;
        break;
    default:
        break;
    }
    const int count = ++theApp.link.frameCount;
    if (statusBar_ != nullptr && !theApp.link.exitRequested) {
        char text[48];
        std::snprintf(text, sizeof text, "Packet size %d Bytes", static_cast<int>(record.size()));
        statusBar_->SetPaneText(2, text);
        std::snprintf(text, sizeof text, "%d", count);
        statusBar_->SetPaneText(3, text);
    }
    // Raised last, after the record has been decoded and counted.
    theApp.link.frameReceived = true;
}
