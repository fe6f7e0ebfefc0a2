/*
 * Checks the values that go into a well header: the mode codes in both directions, the date text,
 * the reset of a header block and the table that binds each key name to a field. The table holds
 * member pointers, so one loop can reach the keyed fields of a block by name and kind. The reset
 * test uses that loop for the fields it does not name, and the last test makes sure that no two
 * keys share a field.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/AcquisitionBlocks.h"
#include "app/WellHeaderBlock.h"
#include "header/WellInfoKeys.h"
#include "support/WellHeaderFixture.h"

namespace {

// std::tm counts years from 1900 and months from 0, so Day(2026, 3, 5) gives tm_year 126 and
// tm_mon 2. The weekday stays 0, so the date text has to come from these three fields alone.
std::tm Day(int year, int month, int day)
{
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    return date;
}

TEST(HeaderModeCodes, EveryRecordingModeMapsToItsRecModeAndLogMode)
{
    struct Case
    {
        int recordingMode;
        int recMode;
        int logMode;
    };
    // Stacking is the one row whose two codes differ, 22 and 10. The stopped mode and the number
    // 99 give the same pair as the time mode.
    const Case cases[] = {
        {RecModeUp, 11, 11},       {RecModeDown, 12, 12},    {RecModeTime, 10, 10},
        {RecModeStacking, 22, 10}, {RecModeStopped, 10, 10}, {99, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordingMode);
        EXPECT_EQ(HeaderRecModeFor(c.recordingMode), c.recMode);
        EXPECT_EQ(HeaderLogModeFor(c.recordingMode), c.logMode);
    }
}

TEST(HeaderModeCodes, HeaderCodesGoBackToTheProgramsNumbering)
{
    EXPECT_EQ(RecordingModeForHeader(10, -1), RecModeTime);
    EXPECT_EQ(RecordingModeForHeader(11, -1), RecModeUp);
    EXPECT_EQ(RecordingModeForHeader(12, -1), RecModeDown);
    EXPECT_EQ(RecordingModeForHeader(22, -1), RecModeStacking);
    // The second argument is what comes back for a code without a mode: 13 gives -1 and 0 gives
    // 42.
    EXPECT_EQ(RecordingModeForHeader(13, -1), -1);
    EXPECT_EQ(RecordingModeForHeader(0, 42), 42);
}

TEST(HeaderDate, DayHasTwoDigitsAndTheMonthIsEnglish)
{
    EXPECT_EQ(FormatHeaderDate(Day(2026, 3, 5)), "05 March 2026");
    EXPECT_EQ(FormatHeaderDate(Day(1999, 12, 31)), "31 December 1999");
    EXPECT_EQ(FormatHeaderDate(Day(2027, 1, 1)), "01 January 2027");
}

TEST(HeaderReset, EmptiesTheDescriptionAndKeepsTheSondeValues)
{
    WellHeaderBlock block = FilledWellHeader();
    block.RecMode = HeaderModeStacking;
    block.SondeLength = 204;
    block.OffsetGamma = 180;

    ResetWellHeader(block, Day(2026, 12, 17));

    // These six values survive. None of them can be a key of the table, as the loop below would
    // then expect it to be empty or zero.
    EXPECT_EQ(block.SerialNumber, 4711);
    EXPECT_EQ(block.RecMode, 22);
    EXPECT_EQ(block.SondeLength, 204);
    EXPECT_EQ(block.Scale, 200);
    EXPECT_EQ(block.HighTemp, 1);
    EXPECT_EQ(block.OffsetGamma, 180);

    EXPECT_EQ(block.DepthUnit, 0);
    EXPECT_EQ(block.LogMode, 10);
    EXPECT_EQ(block.Startdepth, 0);
    EXPECT_EQ(block.EndDepth, 0);
    EXPECT_EQ(block.step, 10);
    EXPECT_EQ(block.StartTime, 0);
    EXPECT_EQ(block.EndTime, 0);
    EXPECT_EQ(block.Zero, 0);
    EXPECT_EQ(block.SondeAbbreviation, "ZEV");
    EXPECT_EQ(block.Date, "17 December 2026");
    // Every other key of the file is empty or zero.
    for (const WellInfoKey& key : WellInfoKeys()) {
        const std::string name = key.name;
        // The reset gives these four a start value of their own, already checked above.
        if (name == "LogMode" || name == "step" || name == "SondeAbbreviation" || name == "Date") {
            continue;
        }
        SCOPED_TRACE(name);
        switch (key.kind) {
        case HeaderValueKind::Text:
            EXPECT_EQ(block.*key.text, "");
            break;
        case HeaderValueKind::Integer:
            EXPECT_EQ(block.*key.integer, 0);
            break;
        case HeaderValueKind::Real:
            EXPECT_EQ(block.*key.real, 0.0);
            break;
        }
    }
}

TEST(WellInfoKeyTable, HoldsTheWholeSectionWithEveryFieldOnce)
{
    const auto keys = WellInfoKeys();
    // Stops on a wrong size, as the fixed indexes below would read past the end of a shorter
    // table.
    ASSERT_EQ(keys.size(), 109u);
    EXPECT_STREQ(keys.front().name, "Company");
    EXPECT_STREQ(keys[16].name, "step");
    EXPECT_STREQ(keys[24].name, "SondeAbbreviation");
    EXPECT_STREQ(keys[78].name, "BitRec1");
    EXPECT_STREQ(keys.back().name, "Comment10");

    std::set<std::string> names;
    for (const WellInfoKey& key : keys) {
        EXPECT_TRUE(names.insert(key.name).second) << "twice: " << key.name;
    }

    // Two keys bound to one field would show here: the earlier key would read
    // the later key's value.
    WellHeaderBlock block;
    // Key number 5 gets "v5", 5 or 5.5 by its kind. All keys are written before the first is read
    // back, or a shared field would still hold the right value when checked.
    int serial = 1;
    for (const WellInfoKey& key : keys) {
        switch (key.kind) {
        case HeaderValueKind::Text:
            // Writing through a null member pointer is undefined, so the test stops first.
            ASSERT_NE(key.text, nullptr) << key.name;
            block.*key.text = "v" + std::to_string(serial);
            break;
        case HeaderValueKind::Integer:
            ASSERT_NE(key.integer, nullptr) << key.name;
            block.*key.integer = serial;
            break;
        case HeaderValueKind::Real:
            ASSERT_NE(key.real, nullptr) << key.name;
            block.*key.real = serial + 0.5;
            break;
        }
        ++serial;
    }
    serial = 1;
    for (const WellInfoKey& key : keys) {
        SCOPED_TRACE(key.name);
        switch (key.kind) {
        case HeaderValueKind::Text:
            EXPECT_EQ(block.*key.text, "v" + std::to_string(serial));
            break;
        case HeaderValueKind::Integer:
            EXPECT_EQ(block.*key.integer, serial);
            break;
        case HeaderValueKind::Real:
            EXPECT_EQ(block.*key.real, serial + 0.5);
            break;
        }
        ++serial;
    }
}

} // namespace
