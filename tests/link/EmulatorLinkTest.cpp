// The command queue and the frame assembly against the logger-box emulator,
// which was written from the wire layouts apart from this code: commands that
// the queue writes are taken by the logger, and its stream, faults and all,
// gives only whole records.
#include <gtest/gtest.h>

#ifdef ZEV_EMULATOR_LIBRARY

#include <dlfcn.h>

#include <cstdint>
#include <vector>

#include "CheckingSink.h"
#include "app/ZEV.h"
#include "emulator/D2xxTypes.h"
#include "emulator/EmulatorControl.h"
#include "link/FrameAssembler.h"
#include "link/USB.h"

namespace {

// The emulator library, loaded at run time. Members are initialised in the order of declaration,
// so module must stay first: the pointers below are looked up in it. If loading failed they are
// all null, which is why SetUp checks module before its first call.
struct Emulator
{
    void* module = dlopen(ZEV_EMULATOR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    template <typename F> F Symbol(const char* name) const
    {
        return module != nullptr ? reinterpret_cast<F>(dlsym(module, name)) : nullptr;
    }
    // decltype only takes the type of the declared function, so this does not need a driver
    // library to link against.
    decltype(&::FT_Open) Open = Symbol<decltype(&::FT_Open)>("FT_Open");
    decltype(&::FT_Close) Close = Symbol<decltype(&::FT_Close)>("FT_Close");
    decltype(&::FT_Read) Read = Symbol<decltype(&::FT_Read)>("FT_Read");
    decltype(&::FT_Write) Write = Symbol<decltype(&::FT_Write)>("FT_Write");
    decltype(&::FT_SetTimeouts) SetTimeouts = Symbol<decltype(&::FT_SetTimeouts)>("FT_SetTimeouts");
    decltype(&::FT_GetQueueStatus) QueueStatus = Symbol<decltype(&::FT_GetQueueStatus)>("FT_GetQueueStatus");
    decltype(&::EmuReset) Reset = Symbol<decltype(&::EmuReset)>("EmuReset");
    decltype(&::EmuSetClockRate) SetClockRate = Symbol<decltype(&::EmuSetClockRate)>("EmuSetClockRate");
    decltype(&::EmuAdvanceClock) AdvanceClock = Symbol<decltype(&::EmuAdvanceClock)>("EmuAdvanceClock");
    decltype(&::EmuInjectFault) InjectFault = Symbol<decltype(&::EmuInjectFault)>("EmuInjectFault");
    decltype(&::EmuGetCommandCount) CommandCount =
        Symbol<decltype(&::EmuGetCommandCount)>("EmuGetCommandCount");
    decltype(&::EmuGetCommand) GetCommand = Symbol<decltype(&::EmuGetCommand)>("EmuGetCommand");
    decltype(&::EmuGetLoggerMode) LoggerMode = Symbol<decltype(&::EmuGetLoggerMode)>("EmuGetLoggerMode");
};

// Joins both directions by hand: commands go from usb through WriteCommands into the emulator, and
// its bytes come back through Receive into the assembler, which passes records on to the checking
// sink.
class EmulatorLink : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(emu.module, nullptr) << dlerror();
        emu.Reset();
        // The exact frame counts below need time that moves by AdvanceClock alone, not with the
        // machine's clock.
        emu.SetClockRate(0.0);
        ASSERT_EQ(emu.Open(0, &handle), 0u);
        ASSERT_EQ(emu.SetTimeouts(handle, 0, 0), 0u);
        theApp.ResetToStartValues();
        theApp.link.usbAvailable = true;
        theApp.link.exitRequested = false;
        UpdateParams([](AcquisitionParams& p) {
            p.pulsResolution = 1000;
            p.pulleysCircumference = 5000; // 80 counts per cm
            p.upGain = 20;
            p.downholeDrive = 30;
            p.upholeDrive = 40;
            p.traceLength = 1;
            p.recordingMode = RecModeTime;
            p.timeInterval = 1000;
        });
        UpdateSondes([&](SondeTable& block) { block.voltage = 90; });
    }
    void TearDown() override
    {
        if (handle != nullptr) {
            emu.Close(handle);
        }
        emu.Reset();
        theApp.link.usbAvailable = false;
    }

    // A write that takes fewer bytes than the command has counts as failed too, even with status
    // 0, because the logger would get a cut command.
    void WriteCommands()
    {
        usb.WritePendingCommands([this](std::span<const std::uint8_t> command) {
            DWORD written = 0;
            const FT_STATUS status = emu.Write(handle, const_cast<std::uint8_t*>(command.data()),
                                               static_cast<DWORD>(command.size()), &written);
            return status == 0 && written == command.size() ? 0 : 4;
        });
    }

    // Lets the logger run and reads what it sent in the receive loop's
    // 24-byte reads.
    void Receive(double ms)
    {
        // The clock moves first, then the bytes are read until a read gives none. Records do not
        // line up with the reads: a spectrum of 539 bytes takes at least 23 of them, so the
        // assembler has to join the pieces.
        emu.AdvanceClock(ms);
        std::uint8_t buffer[24];
        for (;;) {
            DWORD got = 0;
            ASSERT_EQ(emu.Read(handle, buffer, sizeof buffer, &got), 0u);
            if (got == 0) {
                return;
            }
            assembler.Feed(std::span(buffer, got));
        }
    }

    // The length tells the kinds apart: 20 bytes is a status record, 16 a depth record and 539 a
    // spectrum, which is 22 bytes of head, 512 of blocks and 5 of trailer.
    std::size_t RecordsOfSize(std::size_t size) const
    {
        return static_cast<std::size_t>(std::count_if(sink.records.begin(), sink.records.end(),
                                                      [size](const auto& r) { return r.size() == size; }));
    }

    // Takes the logger into the time mode that SetUp put into the parameters. A failed mode check
    // leaves only this helper, not the calling test.
    void StartTimeMode()
    {
        usb.SendCmd1();
        usb.SendCmd8();
        WriteCommands();
        ASSERT_EQ(emu.LoggerMode(), RecModeTime);
    }

    Emulator emu;
    FT_HANDLE handle = nullptr;
    CUSB usb;
    CheckingSink sink;
    // Built from sink, so it has to be declared after it.
    FrameAssembler assembler{sink};
};

TEST_F(EmulatorLink, EveryQueuedCommandIsTakenWholeAndInOrder)
{
    usb.SendCmd0();
    usb.SendCmd1();
    usb.SendCmd1();
    usb.SendCmd3();
    usb.SendCmd10();
    usb.SendCmd9();
    usb.SendCmd8();
    WriteCommands();
    EXPECT_EQ(theApp.link.txLength, 0);
    const std::vector<std::uint8_t> codes{0x00, 0x01, 0x01, 0x03, 0x0A, 0x09, 0x08};
    ASSERT_EQ(emu.CommandCount(), codes.size());
    for (std::uint32_t i = 0; i < codes.size(); ++i) {
        EmuCommandRecord record{};
        ASSERT_EQ(emu.GetCommand(i, &record), 1);
        EXPECT_EQ(record.bytes[0], codes[i]) << i;
        EXPECT_EQ(record.sumGood, 1) << i;
        EXPECT_EQ(record.applied, 1) << i;
    }
    EXPECT_EQ(emu.LoggerMode(), RecModeTime);
}

TEST_F(EmulatorLink, IdleAndAcquiringStreamsGiveWholeRecords)
{
    Receive(1000);
    EXPECT_GE(RecordsOfSize(20), 3u);
    StartTimeMode();
    // Drops the idle records so that the counts cover the time mode alone. The assembler's
    // counters are not reset and cover both phases.
    sink.records.clear();
    Receive(3000);
    // At one depth frame every 250 ms and one spectrum a second, 3000 ms hold 12 and 3; the lower
    // bounds leave room for the start.
    EXPECT_GE(RecordsOfSize(16), 10u);
    EXPECT_GE(RecordsOfSize(539), 2u);
    EXPECT_EQ(assembler.Counters().brokenFrames, 0u);
    EXPECT_EQ(assembler.Counters().rejectedHeaders, 0u);
}

// What param means depends on the fault: for the foreign length it is the size of the record, 33.
struct FaultRow
{
    const char* what;
    int fault;
    int kind;
    int param;
    int depthLost, spectraLost; // frames of each kind the fault costs
    std::uint64_t broken;       // frames cut short by the next header
};

// GoogleTest finds this function through the namespace of the type and prints the row's name
// instead of its raw bytes.
void PrintTo(const FaultRow& row, std::ostream* os)
{
    *os << row.what;
}

class EmulatorFaults : public EmulatorLink, public testing::WithParamInterface<FaultRow>
{
};

// Whatever the fault, the checking sink sees only records whose sums hold,
// and the frames around the damaged one all arrive.
TEST_P(EmulatorFaults, DamagedFrameCostsOnlyItself)
{
    const FaultRow& row = GetParam();
    StartTimeMode();
    Receive(1500);
    // Taken before the fault, so that only the frames of the next four seconds are compared.
    const std::size_t depthBefore = RecordsOfSize(16);
    const std::size_t spectraBefore = RecordsOfSize(539);
    emu.InjectFault(row.fault, row.kind, row.param);
    Receive(4000);
    // Four seconds of the time mode: a depth frame every 250 ms, a spectrum
    // every second.
    EXPECT_EQ(RecordsOfSize(16), depthBefore + 16 - row.depthLost);
    // For the cut spectrum this is 4 - 1 = 3 new spectra, with all 16 depth frames.
    EXPECT_EQ(RecordsOfSize(539), spectraBefore + 4 - row.spectraLost);
    EXPECT_EQ(assembler.Counters().brokenFrames, row.broken);
    EXPECT_EQ(assembler.Counters().repairedFrames, 0u);
    // The foreign frame comes on top of the regular ones: its sum holds, so it is handed on once,
    // with its own length.
    if (row.fault == EMU_FAULT_FOREIGN_LENGTH) {
        EXPECT_EQ(RecordsOfSize(static_cast<std::size_t>(row.param)), 1u);
    }
}

// The last three numbers of a row are the lost depth frames, the lost spectra and the broken
// frames. A frame without its header is lost but not broken, as no frame was begun that the next
// header could cut short.
INSTANTIATE_TEST_SUITE_P(
    Table, EmulatorFaults,
    testing::Values(
        FaultRow{"cut spectrum", EMU_FAULT_CUT, EMU_FRAME_SPECTRUM, 300, 0, 1, 1},
        FaultRow{"spectrum with a bad sum", EMU_FAULT_BAD_SUM, EMU_FRAME_SPECTRUM, 0, 0, 1, 1},
        FaultRow{"spectrum with a bad end byte", EMU_FAULT_BAD_END, EMU_FRAME_SPECTRUM, 0, 0, 1, 1},
        FaultRow{"cut depth frame", EMU_FAULT_CUT, EMU_FRAME_DEPTH, 0, 1, 0, 1},
        FaultRow{"depth frame with a bad sum", EMU_FAULT_BAD_SUM, EMU_FRAME_DEPTH, 0, 1, 0, 1},
        FaultRow{"depth frame without header", EMU_FAULT_NO_HEADER, EMU_FRAME_DEPTH, 0, 1, 0, 0},
        FaultRow{"frame of a foreign length", EMU_FAULT_FOREIGN_LENGTH, EMU_FRAME_DEPTH, 33, 0, 0, 0}));

} // namespace

#endif
