#pragma once
#include <QApplication>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/SetDepthPlayerDlg.h"
#include "resources/SetDepthPlayerIds.h"
#include "stream/DataRecord.h"
#include "support/RunHeaderFixture.h"

namespace export_test {

// A header of a run in the given mode (11 up, 12 down) and step in cm.
inline std::string HeaderText(int recMode, int step)
{
    return RunHeaderFixture{.recMode = recMode,
                            .offsetGamma = 0,
                            .highTemp = "no",
                            .logMode = recMode,
                            .step = std::to_string(step),
                            .company = "Test Co",
                            .date = "14 December 2026"}
        .Text();
}

// One record with a 512-byte spectrum block whose channels hold `counts`.
inline std::string Record(std::int32_t depthMm, std::uint16_t counts)
{
    DataRecord record;
    record.depthMm = depthMm;
    record.speed100 = 1200;
    record.nGamma = 50;
    record.spectrumCode = 1;
    std::vector<std::uint8_t> block(kSmallBlockBytes, 0);
    block[0] = 0xE8; // 1000 ms
    block[1] = 0x03;
    block[6] = 80;
    for (std::size_t at = ChannelOffsetFor(kSmallBlockBytes); at + 1 < block.size(); at += 2) {
        block[at] = static_cast<std::uint8_t>(counts);
    }
    std::vector<std::uint8_t> out(kMaxRecordBytes);
    const std::size_t length = EncodeDataRecord(record, block, {}, out);
    return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length));
}

// `count` records every `stepMm` from `firstMm`.
inline std::string EvenRun(std::int32_t firstMm, std::int32_t stepMm, int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes += Record(firstMm + i * stepMm, static_cast<std::uint16_t>(i + 1));
    }
    return bytes;
}

// Runs `act` on the first visible top-level window of type D once it shows
// (a modal dialog the code under test opened), polling from the event loop
// that the dialog itself runs.
template <typename D> void WhenShown(std::function<void(D&)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = dynamic_cast<D*>(widget);
            if (dialog != nullptr && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(*dialog);
                return;
            }
        }
    });
    timer->start();
}

// While it lives, every depth-range dialog that shows is answered "All", so
// that an export that goes on to it ends instead of waiting there.
class RangeAnsweredWithAll
{
public:
    RangeAnsweredWithAll()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* range = dynamic_cast<CPSetDepthPlayer*>(widget);
                if (range != nullptr && range->isVisible()) {
                    range->OnCommand(SetDepthPlayerId::All, 0);
                }
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

} // namespace export_test
