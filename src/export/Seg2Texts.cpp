/*
 * Builds the text and the numbers of a SEG-2 export: one set of strings for the file, one set per
 * trace, and the float samples of a trace. Header keys, a depth record and its spectrum block come
 * in; each line is encoded by Seg2String and appended, so the order of the statements is the order
 * in the file. Seg2SampleCount fixes the length that Seg2Samples fills.
 */
#include "export/Seg2Texts.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <sstream>

#include "app/WellHeaderBlock.h"
#include "export/Seg2Layout.h"
#include "header/MeasuredDepth.h"
#include "platform/ByteLayout.h"
#include "settings/NumberText.h"

namespace {

// Kept in lower case because MonthNumber lowers its input before comparing. The first three
// letters differ for all twelve names, so a short form matches a single month.
constexpr std::array<std::string_view, 12> kMonthNames = {"january",   "february", "march",    "april",
                                                          "may",       "june",     "july",     "august",
                                                          "september", "october",  "november", "december"};

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        // std::tolower is undefined for negative values other than EOF, hence the cast through
        // unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool AllDigits(std::string_view text)
{
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    // An empty text has no wrong character but still is no number.
    return !text.empty();
}

// 1 to 12 for a full English month name or its first three letters, else 0.
unsigned MonthNumber(std::string_view name)
{
    const std::string lower = Lower(name);
    for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
        if (lower == kMonthNames[i] || lower == kMonthNames[i].substr(0, 3)) {
            return static_cast<unsigned>(i + 1);
        }
    }
    return 0;
}

// The leading blank is part of the value: the up mode gives "NOTE LOG_TYPE: UP", while an unknown
// mode leaves nothing after the colon.
std::string TraceLogType(int recMode)
{
    switch (recMode) {
    case HeaderModeTime:
        return " TIME";
    case HeaderModeUp:
        return " UP";
    case HeaderModeDown:
        return " DOWN";
    case HeaderModeStacking:
        return " STACKING";
    default:
        return "";
    }
}

// Where the record's gamma was measured, with the millimetre where it falls
// between centimetres, as the LAS file writes it.
std::string ReceiverDepthText(const Seg2HeaderKeys& keys, std::int32_t depthMm)
{
    const std::int32_t gammaAt = GammaDepthMm(depthMm, keys.RecMode, keys.step, keys.OffsetGamma);
    return FormatWithFixedFormat(gammaAt / 1000.0, WrittenDepthDecimals(gammaAt) == 3 ? "%#8.3f" : "%#8.2f");
}

// The time mode is left out because its header step is a sampling interval in milliseconds, not a
// distance.
bool HasLineSeparation(int recMode)
{
    return recMode == HeaderModeUp || recMode == HeaderModeDown || recMode == HeaderModeStacking;
}

} // namespace

std::string Seg2AcquisitionDate(std::string_view headerDate)
{
    std::istringstream words{std::string(headerDate)};
    std::string day, month, year, extra;
    // Exactly three words pass; a fourth lands in `extra` and the text is returned unchanged. The
    // limits on length and digits also keep std::stoi below from throwing.
    if (!(words >> day >> month >> year) || (words >> extra) || day.size() > 2 || !AllDigits(day) ||
        year.size() != 4 || !AllDigits(year)) {
        return std::string(headerDate);
    }
    const unsigned dayNumber = static_cast<unsigned>(std::stoi(day));
    const unsigned monthNumber = MonthNumber(month);
    const std::chrono::year_month_day date{std::chrono::year(std::stoi(year)),
                                           std::chrono::month(monthNumber), std::chrono::day(dayNumber)};
    // An unknown month arrives as 0, which ok() refuses just as it refuses 31 April. This has to
    // come before monthNumber - 1 is used as an index.
    if (!date.ok()) {
        return std::string(headerDate);
    }
    std::string abbreviation(kMonthNames[monthNumber - 1].substr(0, 3));
    for (char& c : abbreviation) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    char text[16];
    // "5 march 2026" becomes "05/MAR/2026": 11 characters and the terminator, within the 16 bytes.
    std::snprintf(text, sizeof text, "%02u/%s/%s", dayNumber, abbreviation.c_str(), year.c_str());
    return text;
}

std::string Seg2FileStrings(const Seg2HeaderKeys& keys, std::size_t samplesPerScan, std::string_view runTitle)
{
    std::string out = Seg2String("ACQUISITION_DATE " + Seg2AcquisitionDate(keys.Date));
    out += Seg2String("COMPANY " + keys.Company.substr(0, 15));
    if (HasLineSeparation(keys.RecMode)) {
        out += Seg2String("SPR_LINE_SEPARATION " + std::to_string(keys.step));
    }
    out += Seg2String("SPR_SAMPLES_PER_SCAN " + std::to_string(samplesPerScan));
    out += Seg2String("UNITS METERS");
    out += Seg2String("NOTE LOG_TITLE:" + std::string(runTitle.substr(0, 32)) + " LOG_UNIT: keV");
    return out;
}

std::size_t Seg2SampleCount(std::size_t blockBytes)
{
    // Any size but the large one gives 255, so a block of unexpected size still yields a trace of
    // full length.
    return blockBytes == kLargeBlockBytes ? 510 : 255;
}

void Seg2Samples(std::span<const std::uint8_t> block, std::vector<float>& samples)
{
    const std::size_t count = Seg2SampleCount(block.size());
    // Channels are two bytes each, after the block's header. An unexpected size gives 0 channels,
    // so the loop below does not run and the zeros stay.
    const std::size_t channels = block.size() == kSmallBlockBytes || block.size() == kLargeBlockBytes
                                     ? (block.size() - ChannelOffsetFor(block.size())) / 2
                                     : 0;
    const SpectrumBlockHeader head = ReadSpectrumBlockHeader(block);
    // A count time of 0 is taken as 1 ms to avoid dividing by zero.
    const double countTime = head.countTimeMs == 0 ? 1.0 : head.countTimeMs;
    const double divisor = ScaleFactorForCode(head.scaleCode);
    samples.assign(count, 0.0f);
    // Without channels the offset is 0, since subspan must not start beyond the end of a short
    // block.
    const std::span<const std::uint8_t> counts =
        block.subspan(channels > 0 ? ChannelOffsetFor(block.size()) : 0);
    // Unsigned, so the channels must not outnumber the samples: 255 samples with 250 channels
    // leave 5 zeros in front.
    const std::size_t leading = count - channels;
    for (std::size_t i = 0; i < channels; ++i) {
        const std::uint16_t channel = le::U16(counts, 2 * i);
        // Counts per second, then scaled: 50 counts in 500 ms with a divisor of 2 give 50 * 1000 /
        // 500 / 2 = 50.
        samples[leading + i] = static_cast<float>(channel * 1000.0 / countTime / divisor);
    }
}

std::string Seg2TraceStrings(const Seg2HeaderKeys& keys, const DataRecord& record,
                             std::span<const std::uint8_t> block)
{
    // A raw temperature of 100 is written as 50.00 when HighTemp is 1, otherwise as 25.00.
    const double degreesPerStep = keys.HighTemp == 1 ? 0.5 : 0.25;
    const SpectrumBlockHeader head = ReadSpectrumBlockHeader(block);
    std::string out = Seg2String("DELAY 0.000");
    out += Seg2String("RECEIVER_LOCATION 0 0 " + ReceiverDepthText(keys, record.depthMm));
    // Twice the samples at half the interval: 510 * 0.000006 and 255 * 0.000012 both span 0.00306.
    out += Seg2String(block.size() == kLargeBlockBytes ? "SAMPLE_INTERVAL 0.000006"
                                                       : "SAMPLE_INTERVAL 0.000012");
    out += Seg2String("TEMPERATURE " + FormatWithFixedFormat(head.temperatureRaw * degreesPerStep, "%2.2f"));
    out += Seg2String("TRACE_TYPE ZEV_DATA");
    out += Seg2String("NOTE LOG_TYPE:" + TraceLogType(keys.RecMode));
    out += Seg2String("NGAMMA " + FormatWithFixedFormat(record.nGamma, "%#8.2f"));
    return out;
}
