/*
 * Writes sonde tables and offset files into the program folder, loads or saves them through
 * CPreferences and checks the snapshots of the shared settings blocks. currentIndex has to be set
 * before LoadSondes, which reads the slots and copies the selected one into the values in use. The
 * slot records and those values are separate copies, and the tests show where the two differ.
 */
#include "PreferencesTestSupport.h"

namespace {

using SondeFilesTest = PreferencesTest;

std::string Slot(int i, const std::string& body)
{
    return "[Sonde" + std::to_string(i) + "]\r\n" + body;
}

TEST_F(SondeFilesTest, SlotsLoadWithTheirDefaultsAndTheSelectedSlotBecomesCurrent)
{
    WriteFile(
        ProgramPath("Ressources/OvZEV.tol"),
        Slot(2,
             "SerialNumber=4711\r\nSondeLength=250\r\nGammaOffset=15.5\r\nGammaCoef=1,25\r\n"
             "UseRangCoef=yes\r\nRangeCoef0=0.1\r\nRangeCoef1=0.123456789\r\nHighTemp=YES\r\nVoltage=95\r\n"
             "UpGain=7\r\nUpBaudDivisor=10\r\nUpholePulseWidth=3\r\nDownholeComDataDrv=4\r\n"));
    UpdateSondes([&](SondeTable& block) { block.currentIndex = 2; });
    CPreferences prefs;
    prefs.LoadSondes();

    const SondeTable s = SnapshotSondes();
    const SondeRecord& r = s.records[2];
    EXPECT_EQ(r.SerialNumber, 4711);
    EXPECT_EQ(r.SondeLength, 250);
    EXPECT_DOUBLE_EQ(r.GammaOffset, 15.0); // read as an integer
    EXPECT_DOUBLE_EQ(r.GammaCoef, 1.0);    // no comma rule for floats
    EXPECT_EQ(r.UseRangCoef, 1);
    // The text is read in single precision and then widened, so the expected value must be rounded
    // the same way; the double 0.123456789 would not match.
    EXPECT_DOUBLE_EQ(r.RangeCoef1, static_cast<double>(0.123456789f));
    EXPECT_DOUBLE_EQ(r.RangeCoef2, 0.0);
    EXPECT_EQ(r.HighTemp, 1);
    EXPECT_EQ(r.UpBaudDivisor, 10);

    EXPECT_EQ(s.serialNumber, 4711);
    EXPECT_EQ(s.sondeLength, 250);
    EXPECT_DOUBLE_EQ(s.gammaOffset, 15.0);
    EXPECT_DOUBLE_EQ(s.rangeCoef[0], static_cast<double>(0.1f));
    EXPECT_EQ(s.voltage, 95);
    EXPECT_EQ(SnapshotParams().upGain, 7);
    // The record keeps the 10 from the file while the divisor in use is 20, so the one cannot
    // stand for the other.
    EXPECT_EQ(SnapshotParams().upBaudDivisor, 20);
    EXPECT_EQ(SnapshotParams().upholeDrive, 3);
    EXPECT_EQ(SnapshotParams().downholeDrive, 4);

    // An absent slot is free and has every default.
    const SondeRecord& empty = s.records[5];
    EXPECT_EQ(empty.SerialNumber, 0);
    EXPECT_EQ(empty.SondeLength, 300);
    EXPECT_DOUBLE_EQ(empty.GammaOffset, 180.0);
    EXPECT_DOUBLE_EQ(empty.GammaCoef, 1.0);
    EXPECT_DOUBLE_EQ(empty.RangeCoef1, 1.0);
    EXPECT_EQ(empty.Voltage, 90);
    EXPECT_EQ(empty.UpGain, 5);
    EXPECT_EQ(empty.UpBaudDivisor, 20);
    EXPECT_EQ(empty.UpholePulseWidth, 6);
    EXPECT_EQ(empty.DownholeComDataDrv, 6);
    EXPECT_EQ(prefs.GetFileName(), ProgramFolder() + ExecutableBaseName() + ".ini");
}

TEST_F(SondeFilesTest, SlotSelectionAndVoltageLimits)
{
    // Voltages are held to 80 to 100: 75 becomes 80 and 120 becomes 100, but -5 gives the upper
    // limit. An index outside 0 to 9 selects slot 0, which this file lacks, so the voltage is the
    // default 90 and not the 95 of slot 9.
    struct Case
    {
        int used;
        const char* voltage;
        int expectedSlot;
        int expectedVoltage;
    } cases[] = {{9, "75", 9, 80},   {9, "120", 9, 100}, {9, "-5", 9, 100}, {9, "80", 9, 80},
                 {9, "100", 9, 100}, {10, "95", 0, 90},  {-1, "95", 0, 90}, {25, "95", 0, 90}};
    WriteFile(ProgramPath("Ressources/OvZEV.tol"), "");
    for (const auto& c : cases) {
        WriteFile(ProgramPath("Ressources/OvZEV.tol"),
                  Slot(9, std::string("SerialNumber=9\r\nVoltage=") + c.voltage + "\r\n"));
        UpdateSondes([&](SondeTable& block) { block.currentIndex = c.used; });
        CPreferences prefs;
        prefs.LoadSondes();
        EXPECT_EQ(SnapshotSondes().currentIndex, c.expectedSlot) << c.used << "/" << c.voltage;
        EXPECT_EQ(SnapshotSondes().voltage, c.expectedVoltage) << c.used << "/" << c.voltage;
    }
}

TEST_F(SondeFilesTest, OffsetTablesLoadWholeOrInPartAndGiveTheEhtValue)
{
    std::string offsets(2560, '\0');
    for (int slot = 0; slot < 10; ++slot) {
        // Byte 127 of a slot's 256-byte table is the one that becomes ehtValue. For slot 4 it lies
        // at 4 * 256 + 127 = 1151 and holds 104.
        offsets[slot * 256 + 127] = static_cast<char>(100 + slot);
    }
    WriteFile(ProgramPath("Ressources/OvZEV.off"), offsets);
    UpdateSondes([&](SondeTable& block) { block.currentIndex = 4; });
    CPreferences prefs;
    prefs.LoadSondes();
    EXPECT_EQ(SnapshotParams().ehtValue, 104);
    EXPECT_EQ(SnapshotEhtOffsets()[9 * 256 + 127], 109);

    // A short file replaces only the bytes it has; the rest stay.
    WriteFile(ProgramPath("Ressources/OvZEV.off"), std::string(300, '\x07'));
    prefs.LoadSondes();
    EXPECT_EQ(SnapshotEhtOffsets()[0], 7);
    // Index 299 is the last of the 300 bytes; byte 127 of slot 1, at 383, lies past them and keeps
    // 101.
    EXPECT_EQ(SnapshotEhtOffsets()[256 + 43], 7);
    EXPECT_EQ(SnapshotEhtOffsets()[256 + 127], 101);
    EXPECT_EQ(SnapshotParams().ehtValue, 104);

    // A missing file leaves the tables; a longer one loads only ten tables.
    std::filesystem::remove(ProgramPath("Ressources/OvZEV.off"));
    prefs.LoadSondes();
    EXPECT_EQ(SnapshotEhtOffsets()[0], 7);
    WriteFile(ProgramPath("Ressources/OvZEV.off"), std::string(4000, '\x05'));
    prefs.LoadSondes();
    EXPECT_EQ(SnapshotEhtOffsets()[2559], 5);
    // The array is longer than ten tables; 2560 is the first index past them and must stay
    // untouched.
    EXPECT_EQ(SnapshotEhtOffsets()[2560], 0);
}

TEST_F(SondeFilesTest, SaveSondeCommLeavesTheSlotInMemory)
{
    WriteFile(ProgramPath("Ressources/OvZEV.tol"), Slot(1, "SerialNumber=5\r\nUpGain=5\r\n"));
    UpdateSondes([&](SondeTable& block) { block.currentIndex = 1; });
    CPreferences prefs;
    prefs.LoadSondes();
    UpdateParams([&](AcquisitionParams& block) { block.upGain = 9; });
    prefs.SaveSondeComm();
    EXPECT_EQ(SnapshotSondes().records[1].UpGain, 5);
    // UpGain is replaced where it stands, SerialNumber is kept, and the missing keys are added
    // after them with the values in use, here the slot's defaults.
    EXPECT_EQ(
        ReadFile(ProgramPath("Ressources/OvZEV.tol")),
        Slot(
            1,
            "SerialNumber=5\r\nUpGain=9\r\nUpBaudDivisor=20\r\nUpholePulseWidth=6\r\nDownholeComDataDrv=6\r\n"
            "Voltage=90\r\n"));
}

} // namespace
