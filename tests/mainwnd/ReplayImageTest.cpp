#include <QImage>
#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <vector>

#include "../ui/RenderCheck.h"
#include "ReplayFixture.h"
#include "app/BlockSnapshots.h"
#include "stream/RunFileReader.h"
#include "stream/StreamFixture.h"
#include "stream/ToolsStream.h"
#include "support/ConditionWait.h"
#include "support/ManualPace.h"
#include "ui/depthlog/DrawerKWBCtrl.h"
#include "ui/depthpanel/DephtDlg.h"

namespace {

using namespace std::chrono_literals;

// How the records of a replay meet the rest of the program at a pace. The
// test steps the player: a step reads `recordsPerStep` records before the GUI
// thread draws any of them. The linked logger's status frame, which comes
// every quarter second whatever the replay does, arrives in between every
// `stepsPerStatusFrame` steps. The depth panel's 100 ms tick runs between two
// steps, or wherever it falls.
struct Pace
{
    const char* name;
    int slider;                         // 1 to 50; 25, the middle, where it starts
    std::chrono::microseconds interval; // what the player asks at 1/100
    int recordsPerStep;
    int stepsPerStatusFrame;
    bool tickBetween;
    // The records before this one play at the fastest pace: an operator who
    // slows down when the beds come, and a test that ends in good time.
    std::size_t fromRecord = 0;
};

const Pace kFastest{"fastest", 50, 5ms, 20, 2, true};
const Pace kDefault{"default", 25, 130ms, 1, 2, false};
const Pace kSlowest{"slowest", 1, 250ms, 1, 1, true, 380};

// Image rows per metre at the demo run's scale, 1/100.
constexpr double kRowsPerMetre = 50.0;

// The curve's column over the newest screen, bottom (newest) row first: the
// mean of its red pixels in a row, averaged over the half metre around it.
std::vector<double> SmoothedCurve(const LogImage& log)
{
    const LogImage::Visible screen = log.VisibleRows(LogImage::kRowsPerScreen);
    std::vector<double> columns;
    for (int row = screen.top + screen.rows - 1; row >= screen.top; --row) {
        double sum = 0.0;
        int red = 0;
        for (int x = 0; x < LogImage::kCurveColumns; ++x) {
            if (log.Image().pixel(x, row) == LogImage::kCurveInk) {
                sum += x, ++red;
            }
        }
        columns.push_back(red > 0 ? sum / red : 0.0);
    }
    const int half = static_cast<int>(kRowsPerMetre / 4);
    std::vector<double> smoothed;
    for (int row = half; row + half < static_cast<int>(columns.size()); ++row) {
        double sum = 0.0;
        for (int r = row - half; r <= row + half; ++r) {
            sum += columns[r];
        }
        smoothed.push_back(sum / (2 * half + 1));
    }
    return smoothed;
}

// Where the smoothed curve, coming up from the run's end, first climbs over
// the level halfway between its lowest and its highest: the lower edge of the
// deepest bed. In rows above the newest.
std::optional<int> BedEdgeRowsAboveNewest(const LogImage& log)
{
    const std::vector<double> curve = SmoothedCurve(log);
    const auto [low, high] = std::minmax_element(curve.begin(), curve.end());
    const double level = (*low + *high) / 2;
    const auto edge =
        std::find_if(std::find_if(curve.begin(), curve.end(), [&](double x) { return x <= level; }),
                     curve.end(), [&](double x) { return x > level; });
    if (edge == curve.end()) {
        return std::nullopt;
    }
    return static_cast<int>(edge - curve.begin()) + static_cast<int>(kRowsPerMetre / 4);
}

// The demo run replayed through the main window and its player, paced by the
// test; beside it a depth-log window of the same size that is fed the same
// samples in one go, each with the count rate the depth panel shows once that
// sample's count is in.
class ReplayImageTest : public ReplayTest
{
protected:
    void SetUp() override
    {
        ReplayTest::SetUp();
        run_ = CopyDemoRun();
        RunFileReader reader;
        ASSERT_TRUE(reader.Open(run_));
        RunRecord record;
        while (reader.Next(record) == RunRead::Record) {
            records_.push_back(record);
        }
        ASSERT_GT(records_.size(), kSlowest.fromRecord + 50);
    }

    // Opens the demo run with the count averaged over `filter` samples (0:
    // not averaged) and presses Play.
    CZEV_Dlg& PlayDemo(int filter)
    {
        shown_.clear();
        CZEV_Dlg& window = OpenRun(run_);
        EXPECT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
        EXPECT_TRUE(WaitShown(1));
        UpdateParams([&](AcquisitionParams& block) {
            block.gammaIsAverage = filter > 0 ? 1 : 0;
            block.gammaFilter = std::max(filter, 1);
            vScale_ = block.vScale;
        });
        const WellHeaderBlock header = SnapshotWellHeader();
        offsetGammaCm_ = header.OffsetGamma;
        step_ = header.step;
        EXPECT_EQ(vScale_, 100);
        filter_ = filter;
        // The image scales its curve by what the panel's tick publishes.
        const std::uint64_t ticks = window.depthPanel->TickCount();
        EXPECT_TRUE(WaitFor([&] { return window.depthPanel->TickCount() > ticks; }));
        Bar().PaceReplayWith(pace_);
        replayedBefore_ = window.Shown().replayed;
        const std::size_t asked = pace_.Asked().size();
        Bar().OnBnClickedPlay();
        EXPECT_TRUE(WaitWithoutEvents([&] { return pace_.Asked().size() == asked + 1; }));
        // Play restarts the count average once more a moment later: the
        // samples come after that, so that every pace averages alike.
        EXPECT_TRUE(WaitFor([&] { return !Bar().IsTimerActive(CPowerDlg::kPageResetTimer); }));
        QApplication::processEvents();
        fresh_ = std::make_unique<FreshWindow>(window.drawer->size());
        return window;
    }

    // Plays the whole run at `pace` and compares the pictures after every
    // `compareEvery`-th step (0: never).
    void PlayRun(CZEV_Dlg& window, const Pace& pace, int compareEvery)
    {
        if (pace.fromRecord > 0) {
            PlayUpTo(window, kFastest, pace.fromRecord, compareEvery);
        }
        PlayUpTo(window, pace, records_.size(), compareEvery);
        pace_.Release(1); // the end of the file
        EXPECT_TRUE(WaitFor([] { return theApp.pStateFlags->playerAtEnd.load(); }));
        EXPECT_TRUE(WaitPlayerEnded());
    }

    // Plays records up to `end` (exclusive) at `pace`.
    void PlayUpTo(CZEV_Dlg& window, const Pace& pace, std::size_t end, int compareEvery)
    {
        int steps = 0;
        MoveSliderTo(pace.slider);
        while (Shown() < end) {
            ++steps;
            const int n = static_cast<int>(std::min<std::size_t>(pace.recordsPerStep, end - Shown()));
            const std::size_t waits = pace_.Asked().size() + n;
            pace_.Release(n);
            ASSERT_TRUE(WaitWithoutEvents([&] { return pace_.Asked().size() >= waits; }));
            ASSERT_EQ(pace_.Asked().back(), pace.interval) << pace.name;
            if (steps % pace.stepsPerStatusFrame == 0) {
                logger_.DecodeStatusFrame(StatusRecord(0)); // the idle logger's mode
            }
            const std::size_t target = Shown() + n;
            ASSERT_TRUE(WaitFor([&] { return Shown() >= target; }));
            if (pace.tickBetween) {
                // The tick is brought forward to now: its 100 ms period is not
                // what the step checks, only that a tick runs in between.
                const std::uint64_t ticks = window.depthPanel->TickCount();
                window.depthPanel->SetTimer(CDephtDlg::kTickTimer, 0, TimerMode::OneShot);
                ASSERT_TRUE(WaitFor([&] { return window.depthPanel->TickCount() > ticks; }));
            }
            if (compareEvery > 0 && steps % compareEvery == 0) {
                ExpectAsDrawnInOneGo(pace);
            }
        }
    }

    // Steps the speed slider to `position` as the operator does.
    void MoveSliderTo(int position)
    {
        auto* slider = qobject_cast<QSlider*>(Bar().GetDlgItem(ProbeControlId::PlayerSpeed));
        ASSERT_NE(slider, nullptr);
        while (slider->value() != position) {
            slider->triggerAction(slider->value() < position ? QAbstractSlider::SliderSingleStepAdd
                                                             : QAbstractSlider::SliderSingleStepSub);
        }
    }

    std::size_t Shown() const { return window_->Shown().replayed - replayedBefore_; }

    // The count rate the depth panel shows once record `index`'s count is in:
    // the count itself, or the mean of the last `filter_` counts (of fewer at
    // the start), truncated as the image takes it.
    std::uint16_t ExpectedRate(std::size_t index) const
    {
        const auto filter = static_cast<std::size_t>(filter_);
        const std::size_t from = filter == 0 ? index : index + 1 > filter ? index + 1 - filter : 0;
        long sum = 0;
        for (std::size_t i = from; i <= index; ++i) {
            sum += records_[i].head.nGamma;
        }
        return static_cast<std::uint16_t>(std::min<long>(sum / long(index + 1 - from), 65535));
    }

    // Feeds the fresh window every record the replay has shown and not yet given it.
    void CatchUp()
    {
        while (fresh_->fed < Shown()) {
            const RunRecord& record = records_[fresh_->fed];
            const std::span<const std::uint8_t> block = record.Block(0);
            UpdateReadback(
                [&](LoggerReadback& readback) { readback.countTimeMs = block[0] | (block[1] << 8); });
            // A down record's rows begin at the top of the step over which its
            // counts were gathered, less the gamma offset.
            const double firstRow = (record.head.depthMm - 10 * step_ - 10 * offsetGammaCm_) / 1000.0;
            fresh_->drawer->AddData(block, firstRow, vScale_, RecModeDown, record.head.spectrumCode & 3,
                                    step_, ExpectedRate(fresh_->fed));
            ++fresh_->fed;
        }
    }

    // The image and the window's rows against the fresh window's, pixel for
    // pixel; after a first difference, which it reports with the two windows'
    // renders, it looks no more.
    void ExpectAsDrawnInOneGo(const Pace& pace)
    {
        if (savedMismatch_) {
            return;
        }
        CatchUp();
        CDrawerKWBCtrl& drawer = *window_->drawer;
        const QImage& image = drawer.Image().Image();
        const QImage& expected = fresh_->drawer->Image().Image();
        const QImage window = Rendered(drawer);
        const QImage expectedWindow = Rendered(*fresh_->drawer);
        const bool same = image == expected && window == expectedWindow;
        EXPECT_TRUE(same) << pace.name << " pace, after " << Shown() << " records: image "
                          << Difference(image, expected) << "; window " << Difference(window, expectedWindow);
        if (!same && !savedMismatch_) {
            savedMismatch_ = true;
            SaveRender(window, QStringLiteral("replay_window_%1").arg(pace.name));
            SaveRender(expectedWindow, QStringLiteral("replay_window_%1_expected").arg(pace.name));
        }
    }

    // A depth-log window that no replay feeds.
    struct FreshWindow
    {
        explicit FreshWindow(QSize size) : drawer(new CDrawerKWBCtrl())
        {
            EXPECT_TRUE(drawer->Create(0, QRect(QPoint(0, 0), size), &parent, 0));
        }
        QWidget parent;
        CDrawerKWBCtrl* drawer; // the parent owns it
        std::size_t fed = 0;
    };

    std::string run_;
    std::vector<RunRecord> records_;
    ManualPace pace_;
    CToolsStream logger_; // the linked logger's frames, as the link decodes them
    std::unique_ptr<FreshWindow> fresh_;
    std::uint64_t replayedBefore_ = 0;
    int offsetGammaCm_ = 0;
    int step_ = 0;
    int vScale_ = 0;
    int filter_ = 0;
    bool savedMismatch_ = false;
};

struct ImageCase
{
    Pace pace;
    int filter;
};

// At every pace the image, and what the window shows of it, is at every
// moment what the same samples drawn in one go give: no row of another mode,
// no count rate of another sample.
TEST_F(ReplayImageTest, AtEveryPaceTheImageIsTheSamplesDrawnInOneGo)
{
    const ImageCase cases[] = {{kSlowest, 0}, {kDefault, 0}, {kDefault, 4}, {kFastest, 0}, {kFastest, 4}};
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(std::string(c.pace.name) + ", filter " + std::to_string(c.filter));
        savedMismatch_ = false;
        CZEV_Dlg& window = PlayDemo(c.filter);
        PlayRun(window, c.pace, c.pace.recordsPerStep > 1 ? 1 : 5);
        ExpectAsDrawnInOneGo(c.pace);
        SaveRender(Rendered(*window.drawer),
                   QStringLiteral("replay_demo_%1_filter%2").arg(c.pace.name).arg(c.filter));
        Bar().OnBnClickedStop();
        EXPECT_TRUE(WaitPlayerEnded());
    }
}

// The fastest pace shows a bed's edge where the slowest does: each sample's
// count is drawn at that sample's depth.
TEST_F(ReplayImageTest, ABedsEdgeLiesAtTheSameDepthAtTheFastestAndTheSlowestPace)
{
    std::vector<double> edges;
    for (const Pace& pace : {kFastest, kSlowest}) {
        CZEV_Dlg& window = PlayDemo(0);
        PlayRun(window, pace, 0);
        const std::optional<int> rows = BedEdgeRowsAboveNewest(window.drawer->Image());
        ASSERT_TRUE(rows) << pace.name;
        const double lastDepth = records_.back().head.DepthMetres() - offsetGammaCm_ / 100.0;
        edges.push_back(lastDepth - *rows / kRowsPerMetre);
        Bar().OnBnClickedStop();
        ASSERT_TRUE(WaitPlayerEnded());
    }
    EXPECT_NEAR(edges[0], edges[1], 1.0 / kRowsPerMetre)
        << "the edge shows at " << edges[0] << " m at the fastest pace, " << edges[1] << " m at the slowest";
}

} // namespace
