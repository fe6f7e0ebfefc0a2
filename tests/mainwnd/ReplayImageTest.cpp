#include <QImage>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "../ui/RenderCheck.h"
#include "ReplayFixture.h"
#include "app/BlockSnapshots.h"
#include "stream/RunFileReader.h"
#include "stream/ToolsStream.h"
#include "support/ManualPace.h"
#include "ui/DephtDlg.h"
#include "ui/DrawerKWBCtrl.h"

namespace {

using namespace std::chrono_literals;

// How the records of a replay meet the rest of the program at a pace. The
// test steps the player: a step reads `recordsPerStep` records before the GUI
// thread draws any of them, and the linked logger's status frame comes in
// between, as it does every quarter second whatever the replay does.
struct Pace
{
    const char* name;
    int slider;                         // 1 to 50; 25, the middle, where it starts
    std::chrono::microseconds interval; // what the player asks at 1/100
    int recordsPerStep;
    bool tickBetween; // the depth panel's 100 ms tick runs between two steps
};

const Pace kSlowest{"slowest", 1, 250ms, 1, true};
const Pace kDefault{"default", 25, 130ms, 1, false};
const Pace kFastest{"fastest", 50, 5ms, 20, false};

// The slowest pace takes a tick a record: the run up to here plays at the
// fastest, as an operator who slows down when the interesting part comes.
constexpr int kSlowFromRecord = 380;
// Image rows per metre at the demo run's scale, 1/100.
constexpr double kRowsPerMetre = 50.0;

std::filesystem::path DemoRunPath()
{
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    return program.parent_path().parent_path() / "Demo" / "demo_zev.qvd";
}

// A status frame of the idle logger (mode 0), with its sum.
std::vector<std::uint8_t> IdleStatusFrame()
{
    std::vector<std::uint8_t> frame(20, 0);
    frame[16] = 98;
    frame[17] = 120;
    unsigned sum = 0;
    for (int i = 0; i < 18; ++i) {
        sum += frame[i];
    }
    frame[18] = static_cast<std::uint8_t>(sum);
    frame[19] = static_cast<std::uint8_t>(sum >> 8);
    return frame;
}

// The first row where two images differ, and how many pixels do.
std::string Difference(const QImage& shown, const QImage& expected)
{
    if (shown.size() != expected.size()) {
        return "sizes differ";
    }
    std::optional<int> firstRow;
    long pixels = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != expected.pixel(x, y)) {
                firstRow = firstRow.value_or(y);
                ++pixels;
            }
        }
    }
    std::ostringstream text;
    text << pixels << " pixels differ";
    if (firstRow) {
        text << ", the first in row " << *firstRow;
    }
    return text.str();
}

QImage Rendered(CDrawerKWBCtrl& drawer)
{
    QImage image(drawer.size(), QImage::Format_RGB32);
    image.fill(0xFFFF00FF);
    drawer.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The curve's column in each row of the newest screen, top row first: the
// mean of its red pixels.
std::vector<double> CurveColumns(const LogImage& log)
{
    const LogImage::Visible screen = log.VisibleRows(LogImage::kRowsPerScreen);
    std::vector<double> columns;
    for (int row = screen.top; row < screen.top + screen.rows; ++row) {
        double sum = 0.0;
        int red = 0;
        for (int x = 0; x < LogImage::kCurveColumns; ++x) {
            if (log.Image().pixel(x, row) == LogImage::kCurveInk) {
                sum += x, ++red;
            }
        }
        columns.push_back(red > 0 ? sum / red : 0.0);
    }
    return columns;
}

// The rows above the newest where the curve, averaged over half a metre,
// first climbs over `level` coming up from the bottom of the screen: the
// lower edge of the deepest bed above the run's end that reaches it.
std::optional<int> BedEdgeRowsAboveNewest(const std::vector<double>& columns, double level)
{
    const int half = static_cast<int>(kRowsPerMetre / 4);
    const int n = static_cast<int>(columns.size());
    bool below = false;
    for (int row = n - 1 - half; row >= half; --row) {
        double sum = 0.0;
        for (int r = row - half; r <= row + half; ++r) {
            sum += columns[r];
        }
        const bool over = sum / (2 * half + 1) > level;
        if (below && over) {
            return n - 1 - row;
        }
        below = below || !over;
    }
    return std::nullopt;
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
        ASSERT_TRUE(std::filesystem::exists(DemoRunPath())) << DemoRunPath();
        std::filesystem::create_directories(Path("Demo"));
        for (const char* ext : {".qvd", ".hed"}) {
            std::filesystem::copy_file(std::filesystem::path(DemoRunPath()).replace_extension(ext),
                                       Path(std::string("Demo/demo_zev") + ext));
        }
        RunFileReader reader;
        ASSERT_TRUE(reader.Open(Path("Demo/demo_zev.qvd")));
        RunRecord record;
        while (reader.Next(record) == RunRead::Record) {
            records_.push_back(record);
        }
        ASSERT_GT(records_.size(), static_cast<std::size_t>(kSlowFromRecord + 50));
    }

    // Opens the demo run with the count averaged over `filter` samples (0:
    // not averaged) and presses Play.
    CZEV_Dlg& PlayDemo(int filter)
    {
        shown_.clear();
        CZEV_Dlg& window = OpenRun(Path("Demo/demo_zev.qvd"));
        EXPECT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
        EXPECT_TRUE(WaitShown(1));
        {
            std::lock_guard lock(theApp.blocksMutex);
            theApp.pParams->gammaIsAverage = filter > 0 ? 1 : 0;
            theApp.pParams->gammaFilter = std::max(filter, 1);
            offsetGammaCm_ = theApp.pWellHeader->OffsetGamma;
            step_ = theApp.pWellHeader->step;
            vScale_ = theApp.pParams->vScale;
            gammaMax_ = theApp.pParams->gammaMax;
        }
        EXPECT_EQ(vScale_, 100);
        filter_ = filter;
        // The image scales its curve by what the panel's tick publishes.
        const std::uint64_t ticks = window.depthPanel->TickCount();
        EXPECT_TRUE(PumpUntil([&] { return window.depthPanel->TickCount() > ticks; }));
        Bar().PaceReplayWith(pace_);
        replayedBefore_ = window.Shown().replayed;
        const std::size_t asked = pace_.Asked().size();
        Bar().OnBnClickedPlay();
        EXPECT_TRUE(WaitWithoutEvents([&] { return pace_.Asked().size() == asked + 1; }));
        // Play restarts the count average once more a moment later: the
        // samples come after that, so that every pace averages alike.
        EXPECT_TRUE(PumpUntil([&] { return !Bar().IsTimerActive(CPowerDlg::kPageResetTimer); }));
        QApplication::processEvents();
        fresh_ = std::make_unique<FreshWindow>(window.drawer->size());
        return window;
    }

    // Plays records up to `end` (exclusive) at `pace`; `atStep` runs after
    // each step is drawn.
    void PlayUpTo(CZEV_Dlg& window, const Pace& pace, std::size_t end, const std::function<void()>& atStep)
    {
        MoveSliderTo(pace.slider);
        while (Shown() < end) {
            const int n = static_cast<int>(std::min<std::size_t>(pace.recordsPerStep, end - Shown()));
            const std::size_t waits = pace_.Asked().size() + n;
            pace_.Release(n);
            ASSERT_TRUE(WaitWithoutEvents([&] { return pace_.Asked().size() >= waits; }));
            ASSERT_EQ(pace_.Asked().back(), pace.interval) << pace.name;
            logger_.DecodeStatusFrame(IdleStatusFrame());
            const std::size_t target = Shown() + n;
            ASSERT_TRUE(PumpUntil([&] { return Shown() >= target; }));
            if (pace.tickBetween) {
                const std::uint64_t ticks = window.depthPanel->TickCount();
                ASSERT_TRUE(PumpUntil([&] { return window.depthPanel->TickCount() > ticks; }));
            }
            if (atStep) {
                atStep();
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

    // Lets the player read the end of the run.
    void PlayToTheEnd()
    {
        pace_.Release(1);
        EXPECT_TRUE(PumpUntil([] { return g_playerAtEnd.load(); }));
        EXPECT_TRUE(WaitPlayerEnded());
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
            fresh_->drawer->AddData(block, record.head.DepthMetres() - offsetGammaCm_ / 100.0, vScale_,
                                    RecModeDown, record.head.spectrumCode & 3, step_,
                                    ExpectedRate(fresh_->fed));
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

    std::vector<RunRecord> records_;
    ManualPace pace_;
    CToolsStream logger_; // the linked logger's frames, as the link decodes them
    std::unique_ptr<FreshWindow> fresh_;
    std::uint64_t replayedBefore_ = 0;
    int offsetGammaCm_ = 0;
    int step_ = 0;
    int vScale_ = 0;
    int gammaMax_ = 0;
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
        std::size_t steps = 0;
        const auto compare = [&](const Pace& pace, std::size_t every) {
            return [this, &steps, &pace, every] {
                if (++steps % every == 0) {
                    ExpectAsDrawnInOneGo(pace);
                }
            };
        };
        const bool slow = c.pace.tickBetween;
        PlayUpTo(window, slow ? kFastest : c.pace, slow ? kSlowFromRecord : records_.size(),
                 compare(slow ? kFastest : c.pace, slow ? 1 : 10));
        if (slow) {
            PlayUpTo(window, c.pace, records_.size(), compare(c.pace, 5));
        }
        PlayToTheEnd();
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
    for (const bool slow : {false, true}) {
        CZEV_Dlg& window = PlayDemo(0);
        PlayUpTo(window, kFastest, slow ? kSlowFromRecord : records_.size(), {});
        if (slow) {
            PlayUpTo(window, kSlowest, records_.size(), {});
        }
        PlayToTheEnd();
        // Halfway between the curve's quietest and busiest half metre.
        const std::vector<double> columns = CurveColumns(window.drawer->Image());
        const auto [low, high] = std::minmax_element(columns.begin(), columns.end());
        const std::optional<int> rows = BedEdgeRowsAboveNewest(columns, (*low + *high) / 2);
        ASSERT_TRUE(rows) << (slow ? "slowest" : "fastest");
        const double lastDepth = records_.back().head.DepthMetres() - offsetGammaCm_ / 100.0;
        edges.push_back(lastDepth - *rows / kRowsPerMetre);
        Bar().OnBnClickedStop();
        ASSERT_TRUE(WaitPlayerEnded());
    }
    EXPECT_NEAR(edges[0], edges[1], 1.0 / kRowsPerMetre)
        << "the edge shows at " << edges[0] << " m at the fastest pace, " << edges[1] << " m at the slowest";
}

} // namespace
