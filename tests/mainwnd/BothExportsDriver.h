#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/LasExportDlg.h"
#include "export/Seg2ReferenceReader.h"
#include "mainwnd/ExportFlowSupport.h"
#include "mainwnd/ZEVDlg.h"
#include "platform/Controls.h"
#include "platform/FileChooserRecorder.h"
#include "resources/LasExportIds.h"
#include "resources/Menus.h"
#include "resources/SetDepthPlayerIds.h"

// One run exported through both dialogs, the LAS with SPEED and GAMMA
// ticked, and the two files read back as a user setting them side by side
// would: depths in millimetres as written, with the decimals written.
namespace both_exports {

inline std::int32_t Millimetres(const std::string& text)
{
    return static_cast<std::int32_t>(std::llround(std::stod(text) * 1000));
}

inline int DecimalsOf(const std::string& text)
{
    const auto point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

// Millimetres as metres with three decimals, worked out in whole numbers.
inline std::string Metres(std::int32_t mm)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%d.%03d", mm < 0 ? "-" : "", std::abs(mm) / 1000,
                  std::abs(mm) % 1000);
    return text;
}

inline std::string Trimmed(std::string text)
{
    text.erase(0, text.find_first_not_of(' '));
    return text;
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
    std::int32_t step = 0; // mm
};

inline LasRead ReadLas(const std::string& text)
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
            las.lines.push_back({Millimetres(depth), DecimalsOf(depth), speed, gamma});
        } else if (line.starts_with(" STRT.M")) {
            las.strt = line.substr(15, 8);
        } else if (line.starts_with(" STOP.M")) {
            las.stop = line.substr(15, 8);
        } else if (line.starts_with(" STEP.M")) {
            las.step = Millimetres(line.substr(15, 8));
        }
        data = data || line.starts_with("~A");
    }
    return las;
}

// A SEG-2 trace: where its RECEIVER_LOCATION puts it, and its NGAMMA.
struct TraceRead
{
    std::int32_t depthMm;
    int decimals;
    double gamma;
};

inline std::vector<TraceRead> TracesOf(const seg2_reference::File& file)
{
    std::vector<TraceRead> traces;
    for (const seg2_reference::Trace& trace : file.traces) {
        const std::string location = seg2_reference::ValueOf(trace.strings, "RECEIVER_LOCATION");
        const std::string written = Trimmed(location.substr(location.rfind(' ') + 1));
        traces.push_back({Millimetres(written), DecimalsOf(written),
                          std::stod(seg2_reference::ValueOf(trace.strings, "NGAMMA"))});
    }
    return traces;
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

// The texts typed into the LAS dialog's From and To and into the SEG-2
// dialog's start and end.
struct TypedRange
{
    std::string lasFrom;
    std::string lasTo;
    std::string seg2Start;
    std::string seg2End;
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BothExports
{
public:
    BothExports(CZEV_Dlg& window, FileChooserRecorder& choosers) : window_(window), choosers_(choosers) {}

    // The LAS file's text, the whole run (no range) or the range typed.
    std::string Las(const std::string& run, const std::optional<TypedRange>& range, bool reversed)
    {
        LeftLasExport dialog(LasExportHost{window_.prefs, window_.header, &window_, nullptr});
        EXPECT_TRUE(dialog.Create());
        choosers_.Choose(run);
        dialog.OnCommand(LasExportId::SelectInput, 0);
        lasShown = {dialog.GetDlgItemText(LasExportId::FromDepth),
                    dialog.GetDlgItemText(LasExportId::ToDepth),
                    dialog.GetDlgItemText(LasExportId::Interval)};
        dialog.CheckDlgButton(LasExportId::LogSpeed, 1);
        dialog.CheckDlgButton(LasExportId::NaturalGamma, 1);
        dialog.CheckDlgButton(LasExportId::Temp, 0);
        for (const auto& box : LasExportId::kWindows) {
            dialog.CheckDlgButton(box.box, 0);
        }
        dialog.CheckDlgButton(LasExportId::ReverseDepth, reversed ? 1 : 0);
        if (range) {
            dialog.Type(LasExportId::ToDepth, range->lasTo);
            dialog.Type(LasExportId::FromDepth, range->lasFrom);
        }
        // A new file each time: an earlier one would be asked about.
        std::filesystem::remove(dialog.OutputPath());
        dialog.OnCommand(LasExportId::Start, 0);
        EXPECT_EQ(dialog.LastResult().status, LasExportStatus::Completed) << dialog.LastResult().message;
        return ReadWholeFile(dialog.OutputPath());
    }

    // The SEG-2 file the export writes at `output`: "All", or the range typed and "Set".
    seg2_reference::File Seg2(const std::string& run, const std::string& output,
                              const std::optional<TypedRange>& range)
    {
        choosers_.Choose(run);
        export_test::WhenShown<CPSetDepthPlayer>([this, range](CPSetDepthPlayer& dialog) {
            seg2Shown = dialog.GetDlgItemText(SetDepthPlayerId::Infos);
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
        window_.OnCommand(MenuId::ExportSeg2, 0);
        const std::string bytes = ReadWholeFile(output);
        return seg2_reference::Read(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    // What the LAS dialog showed when the run was chosen.
    struct LasShown
    {
        std::string from, to, interval;
    } lasShown;
    std::string seg2Shown; // "Logging Depth : ... m to ... m"

private:
    CZEV_Dlg& window_;
    FileChooserRecorder& choosers_;
};

} // namespace both_exports
