/*
 * Translates between the program's recording modes and the codes in a well header, and puts a
 * header description back to its defaults. A header carries two codes: RecMode can name stacking,
 * while HeaderLogModeFor reduces it to time. RecordingModeForHeader therefore gets stacking back
 * only from the first kind of code.
 */
#include "app/WellHeaderBlock.h"

#include <array>
#include <cstdio>

#include "app/AcquisitionBlocks.h"

int HeaderRecModeFor(int recordingMode)
{
    switch (recordingMode) {
    case RecModeUp:
        return HeaderModeUp;
    case RecModeDown:
        return HeaderModeDown;
    case RecModeStacking:
        return HeaderModeStacking;
    // Any mode not listed above, RecModeTime included, is written as time.
    default:
        return HeaderModeTime;
    }
}

int HeaderLogModeFor(int recordingMode)
{
    // The replay and the record reader know only time, up and down.
    const int code = HeaderRecModeFor(recordingMode);
    return code == HeaderModeStacking ? HeaderModeTime : code;
}

int RecordingModeForHeader(int headerCode, int unknown)
{
    switch (headerCode) {
    case HeaderModeTime:
        return RecModeTime;
    case HeaderModeUp:
        return RecModeUp;
    case HeaderModeDown:
        return RecModeDown;
    case HeaderModeStacking:
        return RecModeStacking;
    default:
        // The caller chooses what an unlisted code turns into, so it can tell a bad header from a
        // real mode by passing a value that is no mode.
        return unknown;
    }
}

std::string FormatHeaderDate(const std::tm& date)
{
    static constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                            "May",       "June",     "July",     "August",
                                                            "September", "October",  "November", "December"};
    // A month out of range would index past the table, so it falls back to January. tm_mon counts
    // from 0 and tm_year from 1900: 2 gives March and 100 prints as 2000.
    const int month = date.tm_mon >= 0 && date.tm_mon < 12 ? date.tm_mon : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%02d %s %04d", date.tm_mday, kMonths[month], date.tm_year + 1900);
    return text;
}

void ResetWellHeader(WellHeaderBlock& block, const std::tm& today)
{
    // The sonde values belong to the last file written or read, not to the
    // description, so they survive a reset.
    const WellHeaderBase kept = block;
    // The copy above must come first, as this wipes the whole block. A further value that is to
    // survive a reset needs its own line below.
    block = WellHeaderBlock{};
    block.SerialNumber = kept.SerialNumber;
    block.RecMode = kept.RecMode;
    block.SondeLength = kept.SondeLength;
    block.Scale = kept.Scale;
    block.HighTemp = kept.HighTemp;
    block.OffsetGamma = kept.OffsetGamma;

    block.DepthUnit = 0;
    block.Startdepth = 0;
    block.EndDepth = 0;
    block.StartTime = 0;
    block.EndTime = 0;
    block.Zero = 0;
    block.step = 10;
    // RecMode keeps its old value while LogMode goes back to time, so the two may differ after a
    // reset.
    block.LogMode = HeaderModeTime;
    block.SondeAbbreviation = "ZEV";
    block.Date = FormatHeaderDate(today);
}
