#include <QComboBox>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "MainWindowFixture.h"
#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "link/LoggerCommands.h"
#include "resources/DepthPanelIds.h"
#include "resources/DepthResetIds.h"
#include "resources/MainWindowIds.h"
#include "support/ConditionWait.h"
#include "ui/RenderCheck.h"
#include "ui/base/GraphicCounterCtrl.h"
#include "ui/depthlog/DrawerKWBCtrl.h"
#include "ui/depthpanel/DephtDlg.h"

namespace {

// A live 250-channel sample at `depth` with every channel at `value`.
DisplayedSamplePtr Sample(double depth, int value)
{
    auto sample = std::make_shared<DisplayedSample>();
    sample->depth = depth;
    sample->block1.assign(512, 0);
    for (int i = 0; i < 250; ++i) {
        sample->block1[12 + 2 * i] = static_cast<std::uint8_t>(value);
    }
    return sample;
}

class DepthDisplaysTest : public MainWindowTest
{
protected:
    CZEV_Dlg& OpenLive()
    {
        CZEV_Dlg& window = OpenWindow();
        UpdateParams([&](AcquisitionParams& block) {
            block.vScale = 100;
            block.depthInterval = 10;
            block.recordingMode = RecModeDown;
            block.gammaMax = 500;
        });
        UpdateReadback([&](LoggerReadback& rb) {
            rb.spectrumMode = 1;
            rb.countTimeMs = 1000;
        });
        UpdateSondes([&](SondeTable& block) { block.gammaOffset = 180.0; });
        return window;
    }

    // A depth-log window of the live one's size, fed `samples` of a down run
    // every 10 cm in one go at their depths less `depthLess` (m): each
    // sample's rows begin at the top of the step it gathered its counts over.
    QImage DrawnInOneGo(const std::vector<std::pair<double, std::uint16_t>>& samples, double depthLess)
    {
        QWidget parent;
        auto* fresh = new CDrawerKWBCtrl(); // the parent owns it
        EXPECT_TRUE(fresh->Create(0, QRect(QPoint(0, 0), window_->drawer->size()), &parent, 0));
        for (const auto& [depth, count] : samples) {
            fresh->AddData(Sample(depth, 5)->block1, depth - depthLess - 0.10, 100, RecModeDown, 1, 10,
                           count);
        }
        return fresh->Image().Image();
    }
};

TEST_F(DepthDisplaysTest, ThePanelAndTheImageSitInTheirPlaces)
{
    CZEV_Dlg& window = OpenLive();
    ASSERT_NE(window.depthPanel, nullptr);
    ASSERT_NE(window.drawer, nullptr);
    EXPECT_EQ(g_published.hwndDepthPanel.load(), window.depthPanel->GetSafeHwnd());
    EXPECT_EQ(window.drawer->geometry(), window.GetDlgItem(MainWindowId::LogImageFrame)->geometry());
    ASSERT_TRUE(WaitFor([&] { return window.depthPanel->isVisible() && window.drawer->isVisible(); }));
    for (int i = 0; i < 60; ++i) {
        window.DisplayAcquiredSample(Sample(-1.0 + 0.1 * i, 5 * i));
    }
    ASSERT_TRUE(WaitFor([&] { return window.Shown().acquired == 60; }));
    ASSERT_TRUE(WaitFor([&] { return window.drawer->refreshTimer == 0; }));
    SaveRender(window.grab().toImage(), "main_window_with_log");
    const LogImage& image = window.drawer->Image();
    const int newest = image.RingRow() + LogImage::kRowsPerScreen - 1;
    EXPECT_NE(image.Image().pixel(300, newest), LogImage::kSpectrumBackground);
}

TEST_F(DepthDisplaysTest, SamplesFeedTheCountRateAndAResetClearsTheImage)
{
    CZEV_Dlg& window = OpenLive();
    UpdateParams([&](AcquisitionParams& block) {
        block.gammaIsAverage = 1;
        block.gammaFilter = 3;
    });
    UpdateReadback([&](LoggerReadback& rb) { rb.nGamma = 40; });
    window.DisplayAcquiredSample(Sample(1.0, 10));
    ASSERT_TRUE(WaitFor([&] { return window.Shown().acquired == 1; }));
    window.depthPanel->UpdateCountDisplay();
    EXPECT_DOUBLE_EQ(theApp.session.countRate.load(), 40.0);
    window.ResetDisplays(false, false);
    const LogImage& image = window.drawer->Image();
    EXPECT_EQ(image.Image().pixel(300, image.RingRow() + LogImage::kRowsPerScreen - 1),
              LogImage::kSpectrumBackground);
}

// Frames come faster than the GUI thread draws now and then: each sample is
// drawn with the count of its own frame, not with that of a later one.
TEST_F(DepthDisplaysTest, EachLiveSampleIsDrawnWithItsOwnFramesCount)
{
    CZEV_Dlg& window = OpenLive();
    // The curve's full scale, as the depth panel's tick publishes it.
    ASSERT_TRUE(WaitFor([] { return theApp.session.countFullScale.load() == 500; }));
    const std::vector<std::pair<double, std::uint16_t>> frames = {{2.0, 100}, {2.1, 400}, {2.2, 250}};
    for (const auto& [depth, count] : frames) {
        UpdateReadback([&](LoggerReadback& rb) { rb.nGamma = count; });
        window.DisplayAcquiredSample(Sample(depth, 5));
    }
    ASSERT_TRUE(WaitFor([&] { return window.Shown().acquired == 3; }));
    EXPECT_TRUE(window.drawer->Image().Image() == DrawnInOneGo(frames, 1.80));
}

// The image draws a live sample where the replay of its record will: at the
// depth the record holds, in whole millimetres, less the gamma offset in the
// whole centimetres that the run's header records of the sonde.
TEST_F(DepthDisplaysTest, ALiveSampleIsDrawnAtItsRecordsDepthLessTheGammaOffsetInWholeCentimetres)
{
    struct Case
    {
        double gammaOffsetCm;
        double recordedMetres; // what the header holds, in metres
    };
    const Case cases[] = {{180.0, 1.80}, {180.9, 1.80}, {50.8, 0.50}, {0.0, 0.0}};
    CZEV_Dlg& window = OpenLive();
    ASSERT_TRUE(WaitFor([] { return theApp.session.countFullScale.load() == 500; }));
    // The sonde's depths as the stream adds up its 10 cm steps, which binary
    // fractions hold a hair off the grid, and the records' millimetres.
    std::vector<std::pair<double, std::uint16_t>> live;
    std::vector<std::pair<double, std::uint16_t>> recorded;
    double depth = 3.9;
    for (int i = 0; i < 16; ++i) {
        depth += 0.1;
        const auto count = static_cast<std::uint16_t>(100 + 20 * i);
        live.emplace_back(depth, count);
        recorded.emplace_back((4000 + 100 * i) / 1000.0, count);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gammaOffsetCm);
        window.ResetDisplays(false, false);
        const std::uint64_t before = window.Shown().acquired;
        {
            const BlocksLock lock;
            UpdateSondes([&](SondeTable& block) { block.gammaOffset = c.gammaOffsetCm; });
        }
        for (const auto& [sondeDepth, count] : live) {
            {
                const BlocksLock lock;
                UpdateReadback([&](LoggerReadback& rb) { rb.nGamma = count; });
            }
            window.DisplayAcquiredSample(Sample(sondeDepth, 5));
        }
        ASSERT_TRUE(WaitFor([&] { return window.Shown().acquired == before + live.size(); }));
        EXPECT_EQ(window.Shown().lastDepth, recorded.back().first - c.recordedMetres);
        const QImage expected = DrawnInOneGo(recorded, c.recordedMetres);
        EXPECT_TRUE(window.drawer->Image().Image() == expected)
            << Difference(window.drawer->Image().Image(), expected);
        // The sonde's depths, a hair off the records' millimetres, give each
        // row the same nearest centimetre; the part of a centimetre that the
        // header leaves out would give other depth marks.
        EXPECT_TRUE(DrawnInOneGo(live, c.recordedMetres) == expected);
        if (c.gammaOffsetCm != std::trunc(c.gammaOffsetCm)) {
            EXPECT_FALSE(DrawnInOneGo(recorded, c.gammaOffsetCm / 100) == expected);
        }
    }
}

TEST_F(DepthDisplaysTest, ADepthScaleChoiceGoesIntoTheProgramsFile)
{
    CZEV_Dlg& window = OpenLive();
    auto* scale = qobject_cast<QComboBox*>(window.depthPanel->GetDlgItem(DepthPanelId::Scale));
    ASSERT_NE(scale, nullptr);
    const int index = scale->findText("1/250");
    ASSERT_GE(index, 0);
    scale->setCurrentIndex(index);
    emit scale->activated(index); // as the operator's choice
    ASSERT_TRUE(WaitFor([] { return SnapshotParams().vScale == 200; }));
    EXPECT_NE(ReadFile(Path("OvVr.cfg")).find("VScale=200"), std::string::npos);
}

TEST_F(DepthDisplaysTest, TheDepthResetSendsTheEnteredDepthPlusTheSondeLength)
{
    CZEV_Dlg& window = OpenLive();
    UpdateSondes([&](SondeTable& block) { block.sondeLength = 300; });
    CPSetDepthDlg& dialog = window.depthPanel->setDepthDlg;
    ASSERT_TRUE(dialog.Create(nullptr));
    dialog.show();
    EXPECT_EQ(dialog.GetDlgItemText(DepthResetId::Depth), "0.00");
    SaveRender(dialog.grab().toImage(), "depth_reset");
    {
        const BlocksLock lock;
        theApp.LastSent(lock).pCmd2Buffer = {};
    }
    dialog.SetDlgItemText(DepthResetId::Depth, "12,5");
    dialog.OnOK();
    EXPECT_EQ(SnapshotLastSent().pCmd2Buffer, (std::array<std::uint8_t, 6>{}));
    EXPECT_TRUE(dialog.isVisible());
    dialog.SetDlgItemText(DepthResetId::Depth, "12.5");
    dialog.OnOK();
    EXPECT_DOUBLE_EQ(SnapshotParams().setDepth, 15.5);
    const Cmd2 expected = BuildCmd2(SnapshotParams());
    EXPECT_EQ(SnapshotLastSent().pCmd2Buffer, expected);
}

TEST_F(DepthDisplaysTest, TheMagnifierOpensCentredAndKeepsItsPlacement)
{
    CZEV_Dlg& window = OpenLive();
    CBigDepth& magnifier = window.depthPanel->bigDepth;
    magnifier.ShowMagnifier();
    ASSERT_TRUE(WaitFor([&] { return magnifier.isVisible(); }));
    WindowPlacement stored = theApp.pWindowStates->depthMagnifier;
    EXPECT_EQ(stored.length, 44);
    EXPECT_EQ(stored.top, theApp.session.mainWindowRect.top + 150);
    const int width = stored.right - stored.left;
    const WindowRect main = theApp.session.mainWindowRect;
    EXPECT_EQ(stored.left, main.left + (main.right - main.left - width) / 2);
    SaveRender(magnifier.grab().toImage(), "depth_magnifier");
    magnifier.move(stored.left + 40, stored.top + 30);
    magnifier.OnCancel();
    ASSERT_TRUE(WaitFor([&] { return !magnifier.isVisible(); }));
    stored = theApp.pWindowStates->depthMagnifier;
    magnifier.ShowMagnifier();
    ASSERT_TRUE(WaitFor([&] { return magnifier.isVisible(); }));
    EXPECT_EQ(GetWindowPlacement(magnifier).left, stored.left);
    EXPECT_EQ(GetWindowPlacement(magnifier).top, stored.top);
    const auto bytes = EncodeWindowStates(*theApp.pWindowStates);
    EXPECT_EQ(DecodeWindowStates(bytes).depthMagnifier.left, stored.left);
}

} // namespace
