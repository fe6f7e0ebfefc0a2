/*
 * Checks the text of a well header file, built by HeaderFileText from a well header block and the
 * settings of a run, without writing to disk. Most tests start from the same known block and
 * stacking run and change a setting or two. Where the log mode or step matters, ApplyRunSettings
 * is called on the block before the text is built. One literal pins the whole file byte for byte,
 * with and without a decimal-comma locale, and the other tests look for single lines or check
 * where the run settings come from.
 */
#include <gtest/gtest.h>

#include <string>

#include "HeaderTestSupport.h"
#include "header/HeaderFileText.h"
#include "header/WellInfoKeys.h"

namespace {

using header_test::CrLfLines;

// From an empty block rather than the filled one of the test support: the
// expected file spells out every key, and most of them blank.
WellHeaderBlock KnownBlock()
{
    WellHeaderBlock block;
    // Differs from the run's time interval of 250 on purpose: the stacking file must show
    // step=250, while the depth modes keep this 25.
    block.step = 25;
    block.Startdepth = 1500;
    block.EndDepth = 98765;
    block.EndTime = 3600000;
    block.Zero = 0;
    block.SondeAbbreviation = "ZEV";
    block.Company = "Acme Drilling";
    block.Wellname = "BH-7";
    block.Fieldname = "North Field";
    block.Location = "Plot 12";
    block.Latitude = "46.5 N";
    block.Longitude = "6.6 E";
    block.Country = "Neverland";
    block.ServiceCompany = "Logging Services";
    block.UWI = "00-123";
    block.Project = "Survey 2026";
    block.LogName = "Gamma spectral log";
    block.OtherServices1 = "Caliper";
    block.DateRun1 = "16 December 2026";
    block.Date = "17 December 2026";
    block.DrillDatum = "KB";
    block.LogDatum = "GL";
    block.PermanentDatum = "GL";
    block.Elevation = "312 m";
    block.DrillFloor = 12.5;
    // A negative value above -1 shows that both the sign and the leading zero are written:
    // -0.250000.
    block.GroundLevel = -0.25;
    // Has more digits than the file keeps. With six decimals it becomes 1234.567890, and the
    // closing zero must not be dropped.
    block.KellyBushing = 1234.5678901;
    // The fields for the second and third runs stay at their defaults, so the expected file also
    // shows how unset values look: numbers as zero, texts as nothing after the equals sign.
    block.RunNo1 = 1;
    block.Fluid1 = "Water";
    block.LogType1 = "Open hole";
    block.MaxTemperature1 = 31.75;
    block.RigTime1 = "2 h";
    block.Salinity1 = "low";
    block.Deepest1 = 98.5;
    block.DepthDriller1 = 100.0;
    block.DepthLogger1 = 99.0;
    block.Engineer1 = "J. Doe";
    block.Shallow1 = 1.5;
    block.Witness1 = "R. Roe";
    block.BitRec1 = 0.2159;
    block.BitRecFrom1 = 0.0;
    block.BitRecTo1 = 100.0;
    block.CasRecSize1 = 0.1778;
    block.CasRecWeight1 = 34.5;
    block.CasRecFrom1 = 0.0;
    block.CasRecTo1 = 12.0;
    block.Comment1 = "First remark";
    // Filling the first and the last comment shows that Comment10 follows Comment9, in numeric and
    // not alphabetical order.
    block.Comment10 = "Last remark";
    return block;
}

HeaderRunSettings StackingRun()
{
    HeaderRunSettings run;
    run.serialNumber = 4711;
    run.sondeLength = 204;
    run.highTemp = 1;
    // The fraction is close to the next whole number, so truncation to 180 can be told from
    // rounding to 181.
    run.gammaOffset = 180.9;
    run.gammaCoef = 1.0;
    run.vScale = 200;
    run.recordingMode = RecModeStacking;
    run.timeInterval = 250;
    run.dataFileName = "run42.qvd";
    return run;
}

// The file that the known block and a stacking run give, byte for byte.
const std::string kStackingRunFile = CrLfLines({
    "[General]",
    "SerialNumber=4711",
    "RecMode=22",
    "Scale=200",
    "SondeLength=204",
    "HighTemp=yes",
    "OffsetGamma =180",
    "GammaCoef=1.000000",
    "",
    "[WellInfo]",
    "Company=Acme Drilling",
    "Country=Neverland",
    "Fieldname=North Field",
    "Latitude=46.5 N",
    "Longitude=6.6 E",
    "Location=Plot 12",
    "Project=Survey 2026",
    "ServiceCompany=Logging Services",
    "UWI=00-123",
    "Wellname=BH-7",
    "DepthUnit=0",
    "Startdepth=1500",
    "EndDepth=98765",
    "StartTime=0",
    "EndTime=3600000",
    "LogMode=10",
    "step=250",
    "Zero=0",
    "LogName=Gamma spectral log",
    "OtherServices1=Caliper",
    "OtherServices2=",
    "OtherServices3=",
    "OtherServices4=",
    "OtherServices5=",
    "SondeAbbreviation=ZEV",
    "DateRun1=16 December 2026",
    "DateRun2=",
    "DateRun3=",
    "Date=17 December 2026",
    "DrillDatum=KB",
    "LogDatum=GL",
    "PermanentDatum=GL",
    "DrillFloor=12.500000",
    "Elevation=312 m",
    "GroundLevel=-0.250000",
    "KellyBushing=1234.567890",
    "RunNo1=1",
    "RunNo2=0",
    "RunNo3=0",
    "Fluid1=Water",
    "Fluid2=",
    "Fluid3=",
    "FluidDensity1=",
    "FluidDensity2=",
    "FluidDensity3=",
    "FluidLevel1=",
    "FluidLevel2=",
    "FluidLevel3=",
    "LogType1=Open hole",
    "LogType2=",
    "LogType3=",
    "MaxTemperature1=31.750000",
    "MaxTemperature2=0.000000",
    "MaxTemperature3=0.000000",
    "RigTime1=2 h",
    "RigTime2=",
    "RigTime3=",
    "Salinity1=low",
    "Salinity2=",
    "Salinity3=",
    "Deepest1=98.500000",
    "Deepest2=0.000000",
    "Deepest3=0.000000",
    "DepthDriller1=100.000000",
    "DepthDriller2=0.000000",
    "DepthDriller3=0.000000",
    "DepthLogger1=99.000000",
    "DepthLogger2=0.000000",
    "DepthLogger3=0.000000",
    "Engineer1=J. Doe",
    "Engineer2=",
    "Engineer3=",
    "Shallow1=1.500000",
    "Shallow2=0.000000",
    "Shallow3=0.000000",
    "Witness1=R. Roe",
    "Witness2=",
    "Witness3=",
    "BitRec1=0.215900",
    "BitRec2=0.000000",
    "BitRec3=0.000000",
    "BitRecFrom1=0.000000",
    "BitRecFrom2=0.000000",
    "BitRecFrom3=0.000000",
    "BitRecTo1=100.000000",
    "BitRecTo2=0.000000",
    "BitRecTo3=0.000000",
    "CasRecFrom1=0.000000",
    "CasRecFrom2=0.000000",
    "CasRecFrom3=0.000000",
    "CasRecSize1=0.177800",
    "CasRecSize2=0.000000",
    "CasRecSize3=0.000000",
    "CasRecTo1=12.000000",
    "CasRecTo2=0.000000",
    "CasRecTo3=0.000000",
    "CasRecWeight1=34.500000",
    "CasRecWeight2=0.000000",
    "CasRecWeight3=0.000000",
    "Comment1=First remark",
    "Comment2=",
    "Comment3=",
    "Comment4=",
    "Comment5=",
    "Comment6=",
    "Comment7=",
    "Comment8=",
    "Comment9=",
    "Comment10=Last remark",
    "",
    "[File1]",
    "FileName=run42.qvd",
});

// Both whole-file tests use this, so they compare the same input with the same literal. The run
// settings go into the block first, as they replace its step of 25 with 250.
std::string StackingRunText()
{
    WellHeaderBlock block = KnownBlock();
    const HeaderRunSettings run = StackingRun();
    ApplyRunSettings(block, run);
    return HeaderFileText(block, run);
}

TEST(HeaderFileText, KnownBlockGivesTheFileByteForByte)
{
    // This also pins the order of the keys, the empty lines between sections, the CR LF line ends
    // and the blank before the equals sign in "OffsetGamma =".
    EXPECT_EQ(StackingRunText(), kStackingRunFile);
}

TEST(HeaderFileText, DecimalCommaLocaleChangesNoByte)
{
    // Held until the end of the test, so that it outlives the formatting it is meant to affect.
    auto locale = DecimalCommaLocale();
    ASSERT_TRUE(locale.IsActive())
        << "no decimal-comma locale installed; scripts/setup generates de_DE.UTF-8";
    char probe[16];
    // Proves that printf-style output really uses a comma now. Without this check the comparison
    // below could pass without having tested anything.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale did not take effect";
    EXPECT_EQ(StackingRunText(), kStackingRunFile);
}

TEST(HeaderFileText, ModesGiveTheirCodesAndTheStepFollowsLogMode)
{
    struct Case
    {
        int recordingMode;
        const char* recMode;
        const char* logMode;
        const char* step; // time interval 250 in the time modes, the block's 25 otherwise
    };
    // The stacking mode keeps its own code 22 in RecMode but logs as time mode, so LogMode is 10.
    // The line ends belong to the searched text: without them "step=25" would also be found in
    // "step=250".
    const Case cases[] = {
        {RecModeUp, "RecMode=11\r\n", "LogMode=11\r\n", "step=25\r\n"},
        {RecModeDown, "RecMode=12\r\n", "LogMode=12\r\n", "step=25\r\n"},
        {RecModeTime, "RecMode=10\r\n", "LogMode=10\r\n", "step=250\r\n"},
        {RecModeStacking, "RecMode=22\r\n", "LogMode=10\r\n", "step=250\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordingMode);
        WellHeaderBlock block = KnownBlock();
        HeaderRunSettings run = StackingRun();
        run.recordingMode = c.recordingMode;
        // Has to follow the change of mode, because the mode decides whether the time interval
        // replaces the block's step.
        ApplyRunSettings(block, run);
        const std::string text = HeaderFileText(block, run);
        EXPECT_NE(text.find(c.recMode), std::string::npos);
        EXPECT_NE(text.find(c.logMode), std::string::npos);
        EXPECT_NE(text.find(c.step), std::string::npos);
    }
}

TEST(HeaderFileText, SondeValuesAreTruncatedAndFlaggedAsWritten)
{
    struct Case
    {
        double gammaOffset;
        int highTemp;
        double gammaCoef;
        const char* offsetLine;
        const char* highTempLine;
        const char* coefLine;
    };
    // The offset is cut towards zero, so -3.7 gives -3 and not -4. HighTemp is "yes" for 1 alone;
    // 2 gives "no". An offset of 1e12 does not fit an int, and converting it directly would be
    // undefined in C++, so the largest int is expected.
    const Case cases[] = {
        {180.9, 1, 1.0, "OffsetGamma =180\r\n", "HighTemp=yes\r\n", "GammaCoef=1.000000\r\n"},
        {-3.7, 2, 0.95, "OffsetGamma =-3\r\n", "HighTemp=no\r\n", "GammaCoef=0.950000\r\n"},
        {0.0, 0, 1.1, "OffsetGamma =0\r\n", "HighTemp=no\r\n", "GammaCoef=1.100000\r\n"},
        // A damaged sonde table must not make the conversion undefined.
        {1e12, 1, 2.0, "OffsetGamma =2147483647\r\n", "HighTemp=yes\r\n", "GammaCoef=2.000000\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetLine);
        WellHeaderBlock block = KnownBlock();
        HeaderRunSettings run = StackingRun();
        run.gammaOffset = c.gammaOffset;
        run.highTemp = c.highTemp;
        run.gammaCoef = c.gammaCoef;
        // ApplyRunSettings is not called here: these three values must reach the text straight
        // from the run settings.
        const std::string text = HeaderFileText(block, run);
        EXPECT_NE(text.find(c.offsetLine), std::string::npos);
        EXPECT_NE(text.find(c.highTempLine), std::string::npos);
        EXPECT_NE(text.find(c.coefLine), std::string::npos);
    }
}

TEST(HeaderFileText, RunSettingsComeFromTheSondeSlotInUse)
{
    SondeTable sondes;
    sondes.currentIndex = 2;
    // The table's own serial number and the one in slot 2 differ, so the result shows which of
    // them was taken.
    sondes.serialNumber = 1;
    sondes.records[2].SerialNumber = 4711;
    sondes.sondeLength = 193;
    AcquisitionParams params;
    params.vScale = 500;
    PathSettings paths;
    paths.dataFileName = "a.qvd";
    HeaderRunSettings run = CurrentRunSettings(sondes, params, paths);
    EXPECT_EQ(run.serialNumber, 4711);
    EXPECT_EQ(run.sondeLength, 193);
    EXPECT_EQ(run.vScale, 500);
    EXPECT_EQ(run.dataFileName, "a.qvd");

    // With this index the serial number must come from the table's own field, 1, and not from a
    // record.
    sondes.currentIndex = 99;
    run = CurrentRunSettings(sondes, params, paths);
    EXPECT_EQ(run.serialNumber, 1);
}

TEST(HeaderFileText, FreshBlockAfterStartUpHoldsTheResetValues)
{
    WellHeaderBlock block;
    std::tm today{};
    // std::tm counts years from 1900 and months from 0, so 126 and 11 mean December 2026.
    today.tm_year = 2026 - 1900;
    today.tm_mon = 11;
    today.tm_mday = 17;
    // The reset comes first so that the run's mode and step end up on top of the start values.
    ResetWellHeader(block, today);
    HeaderRunSettings run = StackingRun();
    run.recordingMode = RecModeTime;
    ApplyRunSettings(block, run);
    const std::string text = HeaderFileText(block, run);
    // Mode and step come from the run and the date from the day passed in. The other lines are
    // start values: a preset sonde abbreviation, a blank company and zero numbers.
    for (const char* line :
         {"LogMode=10\r\n", "step=250\r\n", "SondeAbbreviation=ZEV\r\n", "Date=17 December 2026\r\n",
          "Company=\r\n", "KellyBushing=0.000000\r\n", "Startdepth=0\r\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

} // namespace
