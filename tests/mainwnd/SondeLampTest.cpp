#include <functional>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "SondeLamp.h"
#include "link/FrameDispatcher.h"
#include "stream/RecordDecoder.h"

namespace {

// The main window with its status tick at the test's hand: one tick is
// 250 ms of the program's life.
class TickedWindow : public CZEV_Dlg
{
public:
    using CZEV_Dlg::OnTimer;
    void Tick() { OnTimer(kStatusTimer); }
};

class IgnoringDecoder : public RecordDecoder
{
public:
    bool DecodeStatusFrame(std::span<const std::uint8_t>) override { return true; }
    bool DecodeDepthFrame(std::span<const std::uint8_t>) override { return true; }
    bool DecodeSpectrumFrame(std::span<const std::uint8_t>) override { return true; }
};

enum class Frame
{
    Status,
    Depth,
    Spectrum
};

std::size_t LengthOf(Frame frame)
{
    switch (frame) {
    case Frame::Status:
        return kStatusDispatchLength;
    case Frame::Depth:
        return kDepthDispatchLength;
    case Frame::Spectrum:
        return 27 + 512;
    }
    return 0;
}

std::string Repeat(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

using SondeLampTest = MainWindowTest;

// Forty-eight ticks (12 s) of frames as the logger sends them, the lamp read
// after each tick. Depth frames come all the time in a depth run; a spectrum
// every eighth tick is one every 2 s, as at 3 m/min with a 10 cm step. The
// lamp counts spectra as arriving until three seconds (twelve ticks) pass
// without one, the span after which the link shows "Data wait ...".
TEST_F(SondeLampTest, StaysGreenWhileSpectraArriveAndBlinksWhenNoneCome)
{
    struct Case
    {
        const char* label;
        bool powered;
        std::function<std::vector<Frame>(int tick)> framesOfTick;
        std::string lamp;
    };
    const auto spectrumEveryTwoSeconds = [](int tick) {
        return tick % 8 == 0 ? std::vector{Frame::Spectrum, Frame::Depth} : std::vector{Frame::Depth};
    };
    const Case cases[] = {
        {"depth run, a spectrum every 2 s", true, spectrumEveryTwoSeconds, Repeat("G", 48)},
        // The winch stops after the spectrum of tick 8: tick 20 is the twelfth
        // without one.
        {"depth run, the winch stops", true,
         [](int tick) {
             return tick <= 8 && tick % 8 == 0 ? std::vector{Frame::Spectrum, Frame::Depth}
                                               : std::vector{Frame::Depth};
         },
         Repeat("G", 20) + Repeat("Gg", 14)},
        {"powered, only status frames", true, [](int) { return std::vector{Frame::Status}; },
         Repeat("Gg", 24)},
        {"sonde off", false, spectrumEveryTwoSeconds, Repeat("g", 48)},
    };
    IgnoringDecoder decoder;
    FrameDispatcher dispatcher(decoder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        window_ = std::make_unique<TickedWindow>();
        auto& window = static_cast<TickedWindow&>(*window_);
        ASSERT_TRUE(window.Create());
        theApp.link.sondePowered = c.powered;
        std::string lamp;
        for (int tick = 0; tick < 48; ++tick) {
            for (const Frame frame : c.framesOfTick(tick)) {
                const std::vector<std::uint8_t> record(LengthOf(frame));
                dispatcher.DispatchFrame(record);
            }
            window.Tick();
            lamp += LampAsDrawn(window);
        }
        EXPECT_EQ(lamp, c.lamp);
        theApp.link.sondePowered = false;
        window_.reset();
    }
}

} // namespace
