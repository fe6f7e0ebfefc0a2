#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "Seg2ReferenceReader.h"
#include "export/LasExportDlg.h"
#include "mainwnd/ExportFlowSupport.h"
#include "mainwnd/MainWindowFixture.h"
#include "platform/Controls.h"
#include "platform/FileChooserRecorder.h"
#include "platform/MessageBox.h"
#include "resources/LasExportIds.h"
#include "resources/Menus.h"
#include "resources/SetDepthPlayerIds.h"
#include "support/RunHeaderFixture.h"

// One run exported through both dialogs, the LAS file and the SEG-2 file
// set side by side: every record's gamma lies in the LAS file once, at the
// depth where it was measured, which is the depth its SEG-2 trace is written
// at, for the whole run and for the same range chosen in both dialogs.

using namespace export_test;

namespace {

constexpr int kTime = 10;
constexpr int kUp = 11;
constexpr int kDown = 12;
constexpr int kStacking = 22;

struct Rec
{
    std::int32_t depthMm;
    std::uint16_t gamma;
    std::int16_t speed100;
};

std::string RecordBytes(const Rec& r)
{
    DataRecord record;
    record.depthMm = r.depthMm;
    record.speed100 = r.speed100;
    record.nGamma = r.gamma;
    record.spectrumCode = 1;
    std::vector<std::uint8_t> block(kSmallBlockBytes, 0);
    block[0] = 0xE8; // 1000 ms
    block[1] = 0x03;
    block[6] = 80;
    std::vector<std::uint8_t> out(kMaxRecordBytes);
    const std::size_t length = EncodeDataRecord(record, block, {}, out);
    return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length));
}

// `count` records every `stepMm` from `firstMm`, gamma 100, 101, ... and
// speed 5.00, 5.01, ... m/min in the order of the run.
std::vector<Rec> Even(std::int32_t firstMm, std::int32_t stepMm, int count)
{
    std::vector<Rec> run;
    for (int i = 0; i < count; ++i) {
        run.push_back(
            {firstMm + i * stepMm, static_cast<std::uint16_t>(100 + i), static_cast<std::int16_t>(500 + i)});
    }
    return run;
}

std::vector<Rec> AtDepths(std::initializer_list<std::int32_t> depthsMm)
{
    std::vector<Rec> run;
    for (const std::int32_t depth : depthsMm) {
        const auto i = static_cast<int>(run.size());
        run.push_back({depth, static_cast<std::uint16_t>(100 + i), static_cast<std::int16_t>(500 + i)});
    }
    return run;
}

// A range as the two dialogs take it: the texts typed into the LAS dialog's
// From and To, those typed into the SEG-2 dialog's start and end, and the
// range as the dialogs show it, in mm.
struct Range
{
    std::string lasFrom;
    std::string lasTo;
    std::string seg2Start;
    std::string seg2End;
    std::int32_t lowMm;
    std::int32_t highMm;
};

struct Case
{
    const char* what;
    int recMode;
    int stepCm;
    int offsetCm;
    std::vector<Rec> run;
    std::optional<Range> range = std::nullopt; // none: the whole run ("All", From and To as proposed)
    bool reversed = false;
};

// The rule, worked out here from the records: the counts of an up or down
// run's record belong half a step back toward where the sonde came from; the
// gamma was measured the offset above that, the speed at it. A time or
// stacking run's record is one line, every curve at its depth less the offset.
struct Expected
{
    std::int32_t depthMm;
    std::optional<double> speed;
    std::optional<double> gamma;
};

std::vector<Expected> ExpectedLines(const Case& c)
{
    std::vector<Expected> lines;
    const bool depthRun = c.recMode == kUp || c.recMode == kDown;
    if (!depthRun) {
        for (const Rec& r : c.run) {
            lines.push_back({r.depthMm - 10 * c.offsetCm, r.speed100 / 100.0, double(r.gamma)});
        }
    } else {
        const std::int32_t halfBack = c.recMode == kDown ? -5 * c.stepCm : 5 * c.stepCm;
        std::map<std::int32_t, Expected> byDepth;
        for (const Rec& r : c.run) {
            const std::int32_t speedAt = r.depthMm + halfBack;
            const std::int32_t gammaAt = speedAt - 10 * c.offsetCm;
            byDepth.try_emplace(speedAt, Expected{speedAt, {}, {}}).first->second.speed = r.speed100 / 100.0;
            byDepth.try_emplace(gammaAt, Expected{gammaAt, {}, {}}).first->second.gamma = double(r.gamma);
        }
        for (const auto& [depth, line] : byDepth) {
            lines.push_back(line);
        }
        if (c.recMode == kUp) {
            std::reverse(lines.begin(), lines.end());
        }
    }
    if (c.range) {
        std::erase_if(lines, [&](const Expected& e) {
            return e.depthMm < c.range->lowMm || e.depthMm > c.range->highMm;
        });
    }
    if (c.reversed) {
        std::reverse(lines.begin(), lines.end());
    }
    return lines;
}

// The gammas in the order of the run, where they were measured.
std::vector<std::pair<std::int32_t, double>> ExpectedTraces(const Case& c)
{
    std::vector<std::pair<std::int32_t, double>> traces;
    const std::int32_t halfBack = c.recMode == kDown ? -5 * c.stepCm : c.recMode == kUp ? 5 * c.stepCm : 0;
    for (const Rec& r : c.run) {
        const std::int32_t at = r.depthMm + halfBack - 10 * c.offsetCm;
        if (!c.range || (c.range->lowMm <= at && at <= c.range->highMm)) {
            traces.emplace_back(at, r.gamma);
        }
    }
    return traces;
}

std::int32_t Millimetres(const std::string& text)
{
    return static_cast<std::int32_t>(std::llround(std::stod(text) * 1000));
}

struct LasLineRead
{
    std::int32_t depthMm;
    int decimals;
    double speed;
    double gamma;
};

struct LasRead
{
    std::vector<LasLineRead> lines;
    std::string strt, stop;
};

LasRead ReadLas(const std::string& text)
{
    LasRead las;
    std::istringstream in(text);
    bool data = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (data) {
            std::istringstream fields(line);
            std::string depth;
            double speed = 0, gamma = 0;
            fields >> depth >> speed >> gamma;
            const auto point = depth.find('.');
            las.lines.push_back(
                {Millimetres(depth), static_cast<int>(depth.size() - point - 1), speed, gamma});
        } else if (line.starts_with(" STRT.M")) {
            las.strt = line.substr(15, 8);
        } else if (line.starts_with(" STOP.M")) {
            las.stop = line.substr(15, 8);
        }
        data = data || line.starts_with("~A");
    }
    return las;
}

std::string Trimmed(std::string text)
{
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// The LAS dialog with its focus-loss handler in reach, as leaving a field calls it.
class LeftLasExport : public CLasExport
{
public:
    using CLasExport::CLasExport;
    void Type(int id, const std::string& text)
    {
        SetDlgItemText(id, text);
        OnControlNotify(id, EN_KILLFOCUS);
    }
};

class ExportedDepthsTest : public MainWindowTest
{
protected:
    std::string WriteRun(const Case& c, const std::string& name)
    {
        std::string bytes;
        for (const Rec& r : c.run) {
            bytes += RecordBytes(r);
        }
        const std::string run = Path("Runs/" + name + ".qvd");
        WriteFile(run, bytes);
        WriteFile(Path("Runs/" + name + ".hed"), RunHeaderFixture{.recMode = c.recMode,
                                                                  .offsetGamma = c.offsetCm,
                                                                  .highTemp = "no",
                                                                  .logMode = c.recMode,
                                                                  .step = std::to_string(c.stepCm),
                                                                  .company = "Test Co",
                                                                  .date = "14 December 2026"}
                                                     .Text());
        return run;
    }

    // The LAS file of the run with SPEED and GAMMA ticked.
    std::string ExportLas(CZEV_Dlg& window, const Case& c, const std::string& run)
    {
        LeftLasExport dialog(LasExportHost{window.prefs, window.header, &window, nullptr});
        EXPECT_TRUE(dialog.Create());
        choosers_.Choose(run);
        dialog.OnCommand(LasExportId::SelectInput, 0);
        dialog.CheckDlgButton(LasExportId::LogSpeed, 1);
        dialog.CheckDlgButton(LasExportId::NaturalGamma, 1);
        dialog.CheckDlgButton(LasExportId::Temp, 0);
        for (const auto& window : LasExportId::kWindows) {
            dialog.CheckDlgButton(window.box, 0);
        }
        dialog.CheckDlgButton(LasExportId::ReverseDepth, c.reversed ? 1 : 0);
        if (c.range) {
            dialog.Type(LasExportId::ToDepth, c.range->lasTo);
            dialog.Type(LasExportId::FromDepth, c.range->lasFrom);
        }
        dialog.OnCommand(LasExportId::Start, 0);
        EXPECT_EQ(dialog.LastResult().status, LasExportStatus::Completed) << dialog.LastResult().message;
        return ReadFile(dialog.OutputPath());
    }

    seg2_reference::File ExportSeg2(CZEV_Dlg& window, const Case& c, const std::string& run,
                                    const std::string& name)
    {
        choosers_.Choose(run);
        const std::optional<Range> range = c.range;
        WhenShown<CPSetDepthPlayer>([range](CPSetDepthPlayer& dialog) {
            if (!range) {
                dialog.OnCommand(SetDepthPlayerId::All, 0);
                return;
            }
            dialog.SetDlgItemText(SetDepthPlayerId::StartDepth, range->seg2Start);
            dialog.SetDlgItemText(SetDepthPlayerId::EndDepth, range->seg2End);
            dialog.OnCommand(SetDepthPlayerId::Set, 0);
            // A range the dialog refused would hold the export: all of it then.
            if (dialog.isVisible()) {
                dialog.OnCommand(SetDepthPlayerId::All, 0);
            }
        });
        window.OnCommand(MenuId::ExportSeg2, 0);
        const std::string bytes = ReadFile(Path("Runs/SEG2/" + name + ".sg2"));
        return seg2_reference::Read(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    // Exports the run both ways and sets the two files against the records.
    void ExportAndCompare(CZEV_Dlg& window, const Case& c, const std::string& name)
    {
        const std::string run = WriteRun(c, name);
        const LasRead las = ReadLas(ExportLas(window, c, run));
        const seg2_reference::File seg2 = ExportSeg2(window, c, run, name);
        ASSERT_EQ(seg2.error, "");

        // The LAS lines, as worked out from the records.
        const std::vector<Expected> expected = ExpectedLines(c);
        ASSERT_EQ(las.lines.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            SCOPED_TRACE("line " + std::to_string(k));
            EXPECT_EQ(las.lines[k].depthMm, expected[k].depthMm);
            EXPECT_EQ(las.lines[k].speed, expected[k].speed.value_or(-999.25));
            EXPECT_EQ(las.lines[k].gamma, expected[k].gamma.value_or(-999.25));
            EXPECT_EQ(las.lines[k].decimals, c.stepCm % 2 == 1 && c.recMode != kTime ? 3 : 2);
        }
        if (!expected.empty()) {
            EXPECT_EQ(Millimetres(las.strt), expected.front().depthMm);
            EXPECT_EQ(Millimetres(las.stop), expected.back().depthMm);
        }

        // The SEG-2 traces: where the gammas were measured, in the order of the run.
        const auto traces = ExpectedTraces(c);
        ASSERT_EQ(seg2.traces.size(), traces.size());
        // A depth between centimetres is written with two decimals in SEG-2.
        const std::int32_t slack = c.stepCm % 2 == 1 && c.recMode != kTime ? 5 : 0;
        std::vector<std::pair<std::int32_t, double>> lasGammas;
        for (const LasLineRead& line : las.lines) {
            if (line.gamma != -999.25) {
                lasGammas.emplace_back(line.depthMm, line.gamma);
            }
        }
        if (c.reversed) {
            std::reverse(lasGammas.begin(), lasGammas.end());
        }
        ASSERT_EQ(lasGammas.size(), traces.size());
        for (std::size_t k = 0; k < traces.size(); ++k) {
            SCOPED_TRACE("trace " + std::to_string(k));
            const auto& strings = seg2.traces[k].strings;
            const std::string location = seg2_reference::ValueOf(strings, "RECEIVER_LOCATION");
            const std::int32_t traceMm = Millimetres(Trimmed(location.substr(location.rfind(' ') + 1)));
            EXPECT_LE(std::abs(traceMm - traces[k].first), slack) << location;
            EXPECT_EQ(std::stod(seg2_reference::ValueOf(strings, "NGAMMA")), traces[k].second);
            // The same measurement at the same depth in both files.
            EXPECT_LE(std::abs(traceMm - lasGammas[k].first), slack);
            EXPECT_EQ(lasGammas[k].second, traces[k].second);
        }
    }

    FileChooserRecorder choosers_;
};

std::string CaseName(std::size_t i)
{
    return "run" + std::to_string(i);
}

} // namespace

TEST_F(ExportedDepthsTest, EveryGammaLiesOnceWhereItWasMeasuredInBothFiles)
{
    // Down and up runs every 10 cm, NGAMMA 100 on in the order of the run.
    const auto down = Even(10000, 100, 11); // 10.00 ... 11.00 m
    const auto up = Even(13000, -100, 11);  // 13.00 ... 12.00 m
    const Case cases[] = {
        // Down, offset 0: gammas and speeds at 9.95 ... 10.95.
        {"down", kDown, 10, 0, down},
        {"down, reversed", kDown, 10, 0, down, {}, true},
        // Down, offset 50 cm: gammas at 9.45 ... 10.45, speeds at 9.95 ... 10.95.
        {"down, offset", kDown, 10, 50, down},
        {"down, offset, reversed", kDown, 10, 50, down, {}, true},
        // Bounds on lines.
        {"down, offset, on lines", kDown, 10, 50, down,
         Range{"9.65", "10.15", "9.650", "10.150", 9650, 10150}},
        // Bounds between lines, and typed with more decimals than shown.
        {"down, offset, between lines", kDown, 10, 50, down,
         Range{"9.6049", "10.2449", "9.600", "10.240", 9600, 10240}},
        // Just inside the span's ends.
        {"down, offset, span's ends", kDown, 10, 50, down,
         Range{"9.45", "10.95", "9.450", "10.450", 9450, 10950}},
        {"down, offset, inside, reversed", kDown, 10, 50, down,
         Range{"9.70", "10.20", "9.700", "10.200", 9700, 10200}, true},
        // An offset of no whole number of steps: speeds and gammas on lines of their own.
        {"down, offset 15 cm", kDown, 10, 15, down},
        // A step of 5 cm: the lines lie between centimetres; a bound typed
        // with more decimals than shown (10.125, shown 10.13) lets in no line
        // before 10.13.
        {"down, 5 cm", kDown, 5, 0, Even(10000, 50, 11)},
        {"down, 5 cm, more decimals", kDown, 5, 0, Even(10000, 50, 11),
         Range{"10.125", "10.3749", "10.130", "10.370", 10130, 10370}},
        // Up, offset 0: the first record (13.00) at 13.05, as the SEG-2 export has it.
        {"up", kUp, 10, 0, up},
        {"up, reversed", kUp, 10, 0, up, {}, true},
        // Up, offset 50: gammas at 12.55 ... 11.55, speeds at 13.05 ... 12.05.
        {"up, offset", kUp, 10, 50, up},
        {"up, offset, reversed", kUp, 10, 50, up, {}, true},
        {"up, offset, between lines", kUp, 10, 50, up,
         Range{"12.3", "11.8", "12.300", "11.800", 11800, 12300}},
        // The SEG-2 dialog holds its start to the traces' span (12.55): no
        // gamma lies above it, so both files hold the same gammas.
        {"up, offset, inside, reversed", kUp, 10, 50, up,
         Range{"12.85", "12.05", "12.550", "12.050", 12050, 12850}, true},
        // A time run whose sonde moved unevenly, once back: a line per record.
        {"time", kTime, 10, 0, AtDepths({10000, 10030, 10030, 10080, 10150, 10120, 10200})},
        {"time, offset", kTime, 10, 50, AtDepths({10000, 10030, 10030, 10080, 10150, 10120, 10200})},
        {"time, offset, reversed",
         kTime,
         10,
         50,
         AtDepths({10000, 10030, 10030, 10080, 10150, 10120, 10200}),
         {},
         true},
        {"time, offset, inside", kTime, 10, 50, AtDepths({10000, 10030, 10030, 10080, 10150, 10120, 10200}),
         Range{"9.53", "9.64", "9.530", "9.640", 9530, 9640}},
        // A stacking run stands still: one depth on every line.
        {"stacking", kStacking, 10, 0, AtDepths({25000, 25000, 25000})},
        {"stacking, offset", kStacking, 10, 50, AtDepths({25000, 25000, 25000})},
        {"stacking, offset, reversed", kStacking, 10, 50, AtDepths({25000, 25000, 25000}), {}, true},
    };
    CZEV_Dlg& window = OpenWindow();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        ExportAndCompare(window, cases[i], CaseName(i));
    }
}

// The demo run the build makes: down from 10.00 to 60.00 m every 10 cm with a
// sonde whose gamma point lies 1.80 m above its depth point. Its gammas were
// measured at 8.15 to 58.15 m, its speeds at 9.95 to 59.95 m; the range 20 to
// 30 m holds the gammas of the records at 21.90 to 31.80 m, at 20.05 to 29.95.
TEST_F(ExportedDepthsTest, TheDemoRunHoldsTheSameGammasAtTheSameDepthsInBothFiles)
{
    const std::filesystem::path demo = ZEV_DEMO_RUN;
    ASSERT_TRUE(std::filesystem::exists(demo)) << demo;
    std::filesystem::create_directories(Path("Runs"));
    CZEV_Dlg& window = OpenWindow();
    struct DemoCase
    {
        std::optional<Range> range;
        std::size_t gammas;
        std::int32_t firstGammaMm;
        std::int32_t lastGammaMm;
        std::int32_t firstLineMm;
        std::int32_t lastLineMm;
    };
    const DemoCase cases[] = {
        {{}, 501, 8150, 58150, 8150, 59950},
        {Range{"20", "30", "20", "30", 20000, 30000}, 100, 20050, 29950, 20050, 29950},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const DemoCase& d = cases[i];
        SCOPED_TRACE(d.range ? "20 to 30 m" : "whole run");
        const std::string name = "demo" + std::to_string(i);
        for (const char* ext : {".qvd", ".hed"}) {
            std::filesystem::copy_file(std::filesystem::path(demo).replace_extension(ext),
                                       Path("Runs/" + name + ext));
        }
        Case c{name.c_str(), kDown, 10, 180, {}, d.range};
        const std::string run = Path("Runs/" + name + ".qvd");
        const LasRead las = ReadLas(ExportLas(window, c, run));
        const seg2_reference::File seg2 = ExportSeg2(window, c, run, name);
        ASSERT_EQ(seg2.error, "");
        ASSERT_FALSE(las.lines.empty());
        EXPECT_EQ(las.lines.front().depthMm, d.firstLineMm);
        EXPECT_EQ(las.lines.back().depthMm, d.lastLineMm);
        std::vector<std::pair<std::int32_t, double>> lasGammas, traces;
        for (const LasLineRead& line : las.lines) {
            if (line.gamma != -999.25) {
                lasGammas.emplace_back(line.depthMm, line.gamma);
            }
        }
        for (const seg2_reference::Trace& trace : seg2.traces) {
            const std::string location = seg2_reference::ValueOf(trace.strings, "RECEIVER_LOCATION");
            traces.emplace_back(Millimetres(Trimmed(location.substr(location.rfind(' ') + 1))),
                                std::stod(seg2_reference::ValueOf(trace.strings, "NGAMMA")));
        }
        ASSERT_EQ(traces.size(), d.gammas);
        EXPECT_EQ(traces.front().first, d.firstGammaMm);
        EXPECT_EQ(traces.back().first, d.lastGammaMm);
        EXPECT_EQ(lasGammas, traces);
    }
}
