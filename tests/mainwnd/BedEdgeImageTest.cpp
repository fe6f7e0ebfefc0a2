#include <QImage>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../ui/RenderCheck.h"
#include "ReplayFixture.h"
#include "app/BlockSnapshots.h"
#include "ui/depthlog/DrawerKWBCtrl.h"

namespace {

// A sharp bed edge at 10.00 m, clean sand above it, shale below, logged down
// and up every 10 cm with the gamma detector 50 cm above the sonde's depth
// point. A record's counts were gathered while its depth point travelled the
// step that ends at its depth, the detector 50 cm shallower:
// - down, record D over the detector's D - 0.60 .. D - 0.50: the last
//   sand record is 10.50 m, the first shale one 10.60 m; the exports write
//   their gammas at 10.50 - 0.05 - 0.50 = 9.95 and 10.60 - 0.05 - 0.50 = 10.05;
// - up, record D over D - 0.50 .. D - 0.40: the last shale record is 10.50 m,
//   the first sand one 10.40 m; the gammas at 10.05 and 9.95.
// Both files thus put the edge at 10.00 m: the image must too, live and
// replayed, at five rows of 2 cm a record.
constexpr std::int32_t kEdgeMm = 10'000;
constexpr std::int32_t kOffsetMm = 500;
constexpr std::int32_t kStepMm = 100;
constexpr std::int32_t kShallowestMm = 9'600;
constexpr int kRecords = 21; // 9.60 to 11.60 m
constexpr int kSand = 2;
constexpr int kShale = 40;

// The channel value of the record at `depthMm`: the bed its detector was in
// over the whole step it travelled.
int ChannelValue(std::int32_t depthMm, bool down)
{
    const std::int32_t detectorEnd = depthMm - kOffsetMm;
    const std::int32_t detectorStart = down ? detectorEnd - kStepMm : detectorEnd + kStepMm;
    const bool shale = std::min(detectorStart, detectorEnd) >= kEdgeMm;
    EXPECT_TRUE(shale || std::max(detectorStart, detectorEnd) <= kEdgeMm) << "a record across the edge";
    return shale ? kShale : kSand;
}

// A 250-channel block of one second with every channel at `value`.
std::vector<std::uint8_t> Block(int value)
{
    std::vector<std::uint8_t> block(512, 0);
    block[0] = 0xE8;
    block[1] = 0x03;
    for (int i = 0; i < 250; ++i) {
        block[12 + 2 * i] = static_cast<std::uint8_t>(value);
    }
    return block;
}

// The records' depths in the order of the run.
std::vector<std::int32_t> RunDepthsMm(bool down)
{
    std::vector<std::int32_t> depths;
    for (int i = 0; i < kRecords; ++i) {
        depths.push_back(down ? kShallowestMm + kStepMm * i : kShallowestMm + kStepMm * (kRecords - 1 - i));
    }
    return depths;
}

std::string RunRecords(bool down)
{
    std::string bytes;
    std::vector<std::uint8_t> out(kMaxRecordBytes);
    std::uint32_t elapsed = 0;
    for (const std::int32_t depthMm : RunDepthsMm(down)) {
        DataRecord record;
        record.depthMm = depthMm;
        record.elapsedMs = elapsed += 1000;
        record.nGamma = static_cast<std::uint16_t>(10 * ChannelValue(depthMm, down));
        record.spectrumCode = 1;
        const std::size_t length = EncodeDataRecord(record, Block(ChannelValue(depthMm, down)), {}, out);
        bytes.append(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length));
    }
    return bytes;
}

// Where the image shows the edge: the first row of the second bed, as the
// image drew its rows; and the rows of the solid lines it draws across the
// count curve at whole metres.
struct ImageEdge
{
    std::optional<int> firstRowOfTheSecondBed;
    std::vector<int> metreLines;
    int drawnRows = 0;
};

ImageEdge EdgeIn(const LogImage& log, bool down)
{
    const QImage& image = log.Image();
    const LogImage::Visible screen = log.VisibleRows(LogImage::kRowsPerScreen);
    const int x = LogImage::kSpectrumLeft + 101;
    ImageEdge edge;
    std::optional<QRgb> firstBed;
    for (int i = 0; i < screen.rows; ++i) {
        const int row = down ? screen.top + i : screen.top + screen.rows - 1 - i;
        const QRgb bed = image.pixel(x, row);
        if (bed == LogImage::kSpectrumBackground) {
            continue;
        }
        ++edge.drawnRows;
        firstBed = firstBed.value_or(bed);
        if (bed != *firstBed && !edge.firstRowOfTheSecondBed) {
            edge.firstRowOfTheSecondBed = row;
        }
        // The count curve is drawn over the line.
        bool solid = true;
        for (int column = 0; column < LogImage::kCurveColumns && solid; ++column) {
            const QRgb pixel = image.pixel(column, row);
            solid = pixel == LogImage::kInk || pixel == LogImage::kCurveInk;
        }
        if (solid) {
            edge.metreLines.push_back(row);
        }
    }
    return edge;
}

struct BedEdgeCase
{
    const char* name;
    bool down;
};

std::ostream& operator<<(std::ostream& out, const BedEdgeCase& c)
{
    return out << c.name;
}

class BedEdgeImageTest : public ReplayTest, public testing::WithParamInterface<BedEdgeCase>
{
protected:
    void SetUpLive(bool down)
    {
        CZEV_Dlg& window = OpenWindow();
        UpdateParams([&](AcquisitionParams& block) {
            block.vScale = 100;
            block.depthInterval = 10;
            block.recordingMode = down ? RecModeDown : RecModeUp;
            block.gammaIsAverage = 0;
            block.gammaMax = 500;
        });
        UpdateReadback([&](LoggerReadback& rb) {
            rb.spectrumMode = 1;
            rb.countTimeMs = 1000;
        });
        UpdateSondes([&](SondeTable& block) { block.gammaOffset = kOffsetMm / 10.0; });
        window.ResetDisplays(false, false);
        // The curve's full scale, which the depth panel's tick publishes.
        ASSERT_TRUE(WaitFor([] { return theApp.session.countFullScale.load() == 500; }));
    }

    // The run drawn afresh in a depth-log window of the live one's size, each
    // record's rows from where the test worked out that they begin.
    QImage DrawnAfresh(bool down)
    {
        QWidget parent;
        auto* fresh = new CDrawerKWBCtrl(); // the parent owns it
        EXPECT_TRUE(fresh->Create(0, QRect(QPoint(0, 0), window_->drawer->size()), &parent, 0));
        for (const std::int32_t depthMm : RunDepthsMm(down)) {
            const int value = ChannelValue(depthMm, down);
            // A down record's rows begin at the top of the step above its
            // depth, an up record's at the bottom of the step below it.
            const std::int32_t firstRowMm = (down ? depthMm - kStepMm : depthMm + kStepMm) - kOffsetMm;
            fresh->AddData(Block(value), firstRowMm / 1000.0, 100, down ? RecModeDown : RecModeUp, 1, 10,
                           static_cast<std::uint16_t>(10 * value));
        }
        return fresh->Image().Image();
    }

    // The edge lies on the image's 10 m line, and the picture is the run
    // drawn afresh.
    void ExpectTheEdgeOnTheTenMetreLine(bool down, const char* what)
    {
        const LogImage& log = window_->drawer->Image();
        const ImageEdge edge = EdgeIn(log, down);
        EXPECT_EQ(edge.drawnRows, 5 * kRecords) << what;
        ASSERT_TRUE(edge.firstRowOfTheSecondBed.has_value()) << what;
        const int edgeRow = *edge.firstRowOfTheSecondBed;
        // 50 rows a metre, the image's rows deepening downward in both
        // directions: the 11 m line lies 50 rows below the 10 m one.
        EXPECT_TRUE(std::find(edge.metreLines.begin(), edge.metreLines.end(), edgeRow) !=
                    edge.metreLines.end())
            << what << ": the edge in row " << edgeRow << ", the metre lines in rows "
            << testing::PrintToString(edge.metreLines);
        EXPECT_TRUE(std::find(edge.metreLines.begin(), edge.metreLines.end(), edgeRow + 50) !=
                    edge.metreLines.end())
            << what;
        const QImage expected = DrawnAfresh(down);
        EXPECT_TRUE(log.Image() == expected) << what << ": " << Difference(log.Image(), expected);
    }

    // The sonde's depths as the stream has them: the logger's counter at the
    // run's first step (an up run's one count past it, at 80 counts a cm),
    // then steps added in binary.
    static std::vector<double> LiveDepths(bool down)
    {
        std::vector<double> depths;
        double depth = down ? kShallowestMm / 1000.0 : (kShallowestMm / 1000.0 + 2.0) - 1.0 / 8000.0;
        for (int i = 0; i < kRecords; ++i, depth += down ? 0.1 : -0.1) {
            depths.push_back(depth);
        }
        return depths;
    }
};

TEST_P(BedEdgeImageTest, TheEdgeLiesWhereTheFilesPutItLiveAndReplayed)
{
    const BedEdgeCase& c = GetParam();
    SetUpLive(c.down);
    CZEV_Dlg& window = *window_;
    const std::vector<std::int32_t> depthsMm = RunDepthsMm(c.down);
    const std::vector<double> live = LiveDepths(c.down);
    for (int i = 0; i < kRecords; ++i) {
        const int value = ChannelValue(depthsMm[i], c.down);
        UpdateReadback([&](LoggerReadback& rb) { rb.nGamma = static_cast<std::uint16_t>(10 * value); });
        auto sample = std::make_shared<DisplayedSample>();
        sample->depth = live[i];
        sample->block1 = Block(value);
        window.DisplayAcquiredSample(std::move(sample));
    }
    ASSERT_TRUE(WaitFor([&] { return window.Shown().acquired == kRecords; }));
    ASSERT_TRUE(WaitFor([&] { return window.drawer->refreshTimer == 0; }));
    SaveRender(Rendered(*window.drawer), QString::fromLatin1("bed_edge_live_") + c.name);
    ExpectTheEdgeOnTheTenMetreLine(c.down, "live");

    RunHeaderFixture header{.recMode = c.down ? 12 : 11,
                            .offsetGamma = kOffsetMm / 10,
                            .logMode = c.down ? 12 : 11,
                            .startDepthMm = depthsMm.front()};
    OpenRun(WriteRun("edge", RunRecords(c.down), header.Text()));
    ASSERT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
    ASSERT_TRUE(WaitShown(1));
    MoveSlider(QAbstractSlider::SliderToMaximum);
    const std::uint64_t before = window.Shown().replayed;
    Bar().OnBnClickedPlay();
    ASSERT_TRUE(WaitFor([&] {
        return theApp.pStateFlags->playerAtEnd.load() && window.Shown().replayed == before + kRecords;
    }));
    ASSERT_TRUE(WaitFor([&] { return window.drawer->refreshTimer == 0; }));
    SaveRender(Rendered(*window.drawer), QString::fromLatin1("bed_edge_replayed_") + c.name);
    ExpectTheEdgeOnTheTenMetreLine(c.down, "replayed");
}

INSTANTIATE_TEST_SUITE_P(BothDirections, BedEdgeImageTest,
                         testing::Values(BedEdgeCase{"Down", true}, BedEdgeCase{"Up", false}),
                         [](const testing::TestParamInfo<BedEdgeCase>& info) { return info.param.name; });

} // namespace
