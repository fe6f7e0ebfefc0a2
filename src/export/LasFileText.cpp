/*
 * Builds the text of a LAS 2.0 file in memory: LasHeaderText gives everything down to the column
 * titles, and AppendLasDataLine adds one row of values below them. Curve lines, titles and row
 * values are picked by the same ticked flags in the order of one curve table, which keeps values
 * under their titles. The title line is left open and each row begins with its own line break, so
 * the header has to come first and rows formatted apart can be joined as they are. The same table
 * tells TickedMeasurePoints where the ticked curves were measured.
 */
#include "export/LasFileText.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "app/AcquisitionBlocks.h"
#include "settings/NumberText.h"

namespace {

// The file's lines end in CR LF, the line break of the program's home system,
// whatever system writes it.
constexpr std::string_view kRule =
    "#------------------------------------------------------------------------------\r\n";
// A least width, not a limit: PadField leaves a longer value whole, and the description after it
// then moves to the right.
constexpr std::size_t kWellValueWidth = 40;

// Appends the number first and then inserts the blanks before it, since its length is known only
// once it is written. With width 8 and 2 decimals, 12.5 becomes 12.50 behind three blanks. A
// number longer than the width is never cut.
void AppendFixed(std::string& out, double value, std::size_t width, int decimals)
{
    const std::size_t start = out.size();
    AppendFixedText(out, value, decimals);
    const std::size_t length = out.size() - start;
    if (length < width) {
        out.insert(start, width - length, ' ');
    }
}

std::string Trimmed(const std::string& value)
{
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const auto first = value.find_first_not_of(kBlanks);
    // A value of blanks only has no first character to keep, and substr would throw on npos.
    if (first == std::string::npos) {
        return {};
    }
    return value.substr(first, value.find_last_not_of(kBlanks) - first + 1);
}

void AppendDepthLine(std::string& out, std::string_view mnemonic, double value, int decimals,
                     std::string_view description)
{
    out += mnemonic;
    AppendFixed(out, value, 8, decimals);
    out += "                            :   ";
    out += description;
    out += "\r\n";
}

void AppendWellLine(std::string& out, std::string_view mnemonic, const std::string& value,
                    std::string_view description)
{
    out += mnemonic;
    out += PadField(value);
    out += " :   ";
    out += description;
    out += "\r\n";
}

// A mode outside the four gives an empty note, so the section then holds nothing between its two
// rules.
std::string_view ModeNote(int exportMode)
{
    switch (exportMode) {
    case RecModeUp:
        return "     Notes: The log is recorded in Up Mode.\r\n";
    case RecModeDown:
        return "     Notes: The log is recorded in Down Mode.\r\n";
    case RecModeTime:
        return "     Notes: The log is recorded in Time Mode.\r\n";
    case RecModeStacking:
        return "     Notes: The log is recorded in Stacking Mode.\r\n";
    default:
        return {};
    }
}

// Where a curve was measured: the cable's speed at the sonde's depth point,
// everything the sonde counts at its gamma detector.
enum class MeasuredAt
{
    DepthPoint,
    GammaPoint
};

// The line ends in its own line break because it stands alone in the curve section; the title has
// none because the titles share one line.
struct CurveText
{
    std::string_view line;
    std::string_view title;
    MeasuredAt at;
};

// Speed, gamma, temperature, then one curve for each energy window, in the
// order of the data lines. The temperature unit's degree sign is the single
// byte 0xB0.
constexpr CurveText kCurves[] = {
    {" SPEED     .M/Min                             :  Logging speed\r\n", "     SPEED",
     MeasuredAt::DepthPoint},
    {" GAMMA     .CPS                               :  Natural gamma\r\n", "     GAMMA",
     MeasuredAt::GammaPoint},
    {" TEMP      .\xB0"
     "C                                :  Sonde temperature\r\n",
     "      TEMP", MeasuredAt::GammaPoint},
    {" WIN1\t   .CPS                               :  Gamma window 1 \r\n", "     WIN1",
     MeasuredAt::GammaPoint},
    {" WIN2      .CPS                               :  Gamma window 2\r\n", "      WIN2",
     MeasuredAt::GammaPoint},
    {" WIN3\t   .CPS                               :  Gamma window 3\r\n", "      WIN3",
     MeasuredAt::GammaPoint},
    {" WIN4      .CPS                               :  Gamma window 4\r\n", "      WIN4",
     MeasuredAt::GammaPoint},
    {" WIN5\t   .CPS                               :  Gamma window 5\r\n", "      WIN5",
     MeasuredAt::GammaPoint},
    {" WIN6      .CPS                               :  Gamma window 6\r\n", "      WIN6",
     MeasuredAt::GammaPoint},
};
// Index of the first window in kCurves. TickedCurves copies the window flags in from here, so a
// curve added before the windows must raise it.
constexpr std::size_t kFixedCurves = 3;
static_assert(std::size(kCurves) == kFixedCurves + kLasWindows,
              "every energy window needs its curve line and title");

// The result is indexed like kCurves: the three flags listed here must keep the order of the
// table's first three entries.
std::array<bool, std::size(kCurves)> TickedCurves(const LasExportOptions& options)
{
    std::array<bool, std::size(kCurves)> ticked{options.useSpeed, options.useNaturalGamma, options.useTemp};
    std::copy(options.useWindCps.begin(), options.useWindCps.end(), ticked.begin() + kFixedCurves);
    return ticked;
}

void AppendVersionAndWell(std::string& out, const LasRunInfo& info, const LasHeaderDepths& depths)
{
    out += "#Written by Marvolentis s.a. V:1.0\r\n~VERSION INFORMATION\r\n";
    out += kRule;
    out += " VERS. 2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0\r\n"
           " WRAP. NO  : ONE LINE PER DEPTH STEP\r\n"
           "~WELL INFORMATION\r\n"
           "#MNEM.UNIT         DATA                                DESCRIPTION \r\n";
    out += kRule;
    const int decimals = depths.decimals;
    AppendDepthLine(out, " STRT.M        ", depths.start, decimals, "START DEPTH");
    AppendDepthLine(out, " STOP.M        ", depths.stop, decimals, "STOP DEPTH");
    // A time run's step is written to the millimetre even where the depths show two decimals,
    // which could not hold a step such as 0.005.
    AppendDepthLine(out, " STEP.M        ", depths.step, info.exportMode == RecModeTime ? 3 : decimals,
                    "STEP VALUE");
    out += " NULL.         -999.250                            :   NULL VALUE\r\n";
    const WellHeaderBlock& h = info.header;
    AppendWellLine(out, " COMP.    ", h.Company, "COMPANY NAME");
    AppendWellLine(out, " WELL.    ", h.Wellname, "WELL NAME");
    AppendWellLine(out, " FLD.     ", h.Fieldname, "FIELD NAME");
    AppendWellLine(out, " LOC.     ", h.Location, "LOCATION");
    AppendWellLine(out, " CTRY.    ", h.Country, "COUNTRY");
    // The run's header supplies nothing for this line or the next; PadField turns the empty value
    // into N/A.
    AppendWellLine(out, " CNTY.    ", {}, "COUNTY");
    AppendWellLine(out, " STAT.    ", {}, "STATE");
    AppendWellLine(out, " SRVC.    ", h.ServiceCompany, "SERVICE COMPANY NAME");
    AppendWellLine(out, " DATE.    ", h.Date, "DATE");
    AppendWellLine(out, " UWI.     ", h.UWI, "UNIQUE WELL IDENTIFIER");
    // The header keeps no API number of its own.
    AppendWellLine(out, " API.     ", h.UWI, "API REFERENCE NUMBER");
}

void AppendOtherAndCurves(std::string& out, const LasRunInfo& info, const LasExportOptions& options)
{
    out += "~OTHER INFORMATION SECTION\r\n";
    out += kRule;
    out += ModeNote(info.exportMode);
    out += kRule;
    out += "~CURVE INFORMATION\r\n"
           "#MNEM.UNIT         API CODE              CURVE DESCRIPTION\r\n";
    out += kRule;
    out += " DEPTH     .M                                 :  Depth        \r\n";
    const auto ticked = TickedCurves(options);
    for (std::size_t i = 0; i < std::size(kCurves); ++i) {
        if (ticked[i]) {
            out += kCurves[i].line;
        }
    }
    out += kRule;
    out += "~A  DEPTH";
    for (std::size_t i = 0; i < std::size(kCurves); ++i) {
        if (ticked[i]) {
            out += kCurves[i].title;
        }
    }
}

} // namespace

// Speed alone sets depthPoint, gamma alone sets gammaPoint, and speed with any other curve sets
// both.
LasMeasurePoints TickedMeasurePoints(const LasExportOptions& options)
{
    const auto ticked = TickedCurves(options);
    LasMeasurePoints points;
    for (std::size_t i = 0; i < std::size(kCurves); ++i) {
        if (ticked[i]) {
            (kCurves[i].at == MeasuredAt::DepthPoint ? points.depthPoint : points.gammaPoint) = true;
        }
    }
    return points;
}

// Trims before testing for emptiness, so a field of blanks also becomes N/A, followed by 37
// blanks. The width counts bytes, so a character of several bytes gets fewer blanks after it.
std::string PadField(const std::string& value)
{
    std::string field = Trimmed(value);
    if (field.empty()) {
        field = "N/A";
    }
    if (field.size() < kWellValueWidth) {
        field.append(kWellValueWidth - field.size(), ' ');
    }
    return field;
}

// The decimals in depths should be those given to AppendLasDataLine, so that STRT and STOP read
// like the depths of the rows.
std::string LasHeaderText(const LasRunInfo& info, const LasExportOptions& options,
                          const LasHeaderDepths& depths)
{
    std::string out;
    AppendVersionAndWell(out, info, depths);
    AppendOtherAndCurves(out, info, options);
    return out;
}

void AppendLasDataLine(std::string& out, const LasRow& row, const LasExportOptions& options,
                       int depthDecimals)
{
    // The break comes first to close the title line or the row before; the last row therefore ends
    // without one.
    out += "\r\n";
    AppendFixed(out, row.depth, 9, depthDecimals);
    // Three blanks and width 7 here, two blanks and width 8 for the other curves: each column
    // takes ten characters as long as its value fits.
    if (options.useSpeed) {
        out += "   ";
        AppendFixed(out, row.speed, 7, 2);
    }
    // The curves after the speed: gamma, temperature and the windows.
    std::array<double, std::size(kCurves) - 1> values{row.gamma, row.temperature};
    // The windows follow gamma at 0 and temperature at 1, in the order of their entries in
    // kCurves.
    std::copy(row.windows.begin(), row.windows.end(), values.begin() + 2);
    const auto ticked = TickedCurves(options);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The values leave out the speed, so they lie one place before their flags: the first
        // window is values[2] and its flag is ticked[3].
        if (ticked[1 + i]) {
            out += "  ";
            AppendFixed(out, values[i], 8, 2);
        }
    }
}
