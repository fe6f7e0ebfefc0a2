/*
 * Builds and tears down the surroundings in which a real link runs against a driver library placed
 * in a temporary program folder. SetUp puts the shared application state back and plugs in the
 * recorders before a test calls Init, and the install helpers must also run before Init because
 * the library is looked up in that folder. Link threads then write into the recorders while the
 * test thread polls them, so each recorder guards its lists with its own mutex and hands out
 * copies. Teardown ends those threads first and deletes the folder last.
 */
#include "LinkFixture.h"

#include <QApplication>
#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>

#include "app/ZEV.h"
#include "link/FrameDispatcher.h"
#include "link/LinkGlobals.h"
#include "platform/GuiWait.h"
#include "platform/ProgramFolder.h"
#include "platform/WorkerThread.h"
#include "support/TestApplication.h"

namespace {

// Overwrites the slot even when the symbol is absent, so a failed lookup leaves null there and
// returns false.
template <typename Function> bool Find(void* module, const char* name, Function& slot)
{
    slot = reinterpret_cast<Function>(::dlsym(module, name));
    return slot != nullptr;
}

} // namespace

bool EmulatorSteering::Open(const std::string& path)
{
    module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return false;
    }
    // The &= operator does not short-circuit, so each name is looked up even after one is missing;
    // a single absent function still makes Open return false.
    bool ok = true;
    ok &= Find(module, "EmuReset", Reset);
    ok &= Find(module, "EmuSetPlugged", SetPlugged);
    ok &= Find(module, "EmuSetUsbIds", SetUsbIds);
    ok &= Find(module, "EmuSetClockRate", SetClockRate);
    ok &= Find(module, "EmuAdvanceClock", AdvanceClock);
    ok &= Find(module, "EmuInjectFault", InjectFault);
    ok &= Find(module, "EmuSetStreamPaused", SetStreamPaused);
    ok &= Find(module, "EmuGetCommandCount", GetCommandCount);
    ok &= Find(module, "EmuGetCommand", GetCommand);
    ok &= Find(module, "EmuClearCommandLog", ClearCommandLog);
    ok &= Find(module, "EmuGetCallCount", GetCallCount);
    ok &= Find(module, "EmuGetSetVidPid", GetSetVidPid);
    ok &= Find(module, "EmuGetFramesDelivered", GetFramesDelivered);
    ok &= Find(module, "EmuSetIgnoreCommand", SetIgnoreCommand);
    ok &= Find(module, "EmuSetFrameStatus", SetFrameStatus);
    return ok;
}

// The count is read once, so commands logged during the loop are left out. A record GetCommand
// cannot supply is skipped, which can make the result shorter than the count.
std::vector<EmuCommandRecord> EmulatorSteering::Commands() const
{
    std::vector<EmuCommandRecord> commands;
    const std::uint32_t count = GetCommandCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        EmuCommandRecord record{};
        if (GetCommand(i, &record) != 0) {
            commands.push_back(record);
        }
    }
    return commands;
}

// Works on one snapshot of the log. With no matching command the count is 0 and the sums still
// read as good, so a caller has to check the count as well.
int EmulatorSteering::CountCommands(std::uint8_t code, bool* allSumsGood) const
{
    int count = 0;
    if (allSumsGood != nullptr) {
        *allSumsGood = true;
    }
    for (const EmuCommandRecord& record : Commands()) {
        // An empty record has no code byte, so its length is tested before bytes[0] is compared.
        if (record.length == 0 || record.bytes[0] != code) {
            continue;
        }
        ++count;
        if (allSumsGood != nullptr && record.sumGood == 0) {
            *allSumsGood = false;
        }
    }
    return count;
}

// The text is stored before the thread blocks, so a test can already see a held text through Texts
// or Last.
void RecordingStatusBar::SetPaneText(int part, const std::string& text)
{
    std::unique_lock lock(mutex_);
    texts_[part].push_back(text);
    if (heldPart_ == part && heldText_ == text) {
        holding_ = true;
        // Waiting gives up the mutex, which lets Release and the reading methods run meanwhile;
        // the predicate covers spurious wake-ups.
        released_.wait(lock, [this] { return heldPart_ == 0; });
        holding_ = false;
    }
}

// Affects only texts written after this call. Part 0 means that nothing is held, so a hold on part
// 0 would not block.
void RecordingStatusBar::Hold(int part, const std::string& text)
{
    std::lock_guard lock(mutex_);
    heldPart_ = part;
    heldText_ = text;
}

void RecordingStatusBar::Release()
{
    {
        std::lock_guard lock(mutex_);
        heldPart_ = 0;
    }
    // Notified after the lock is dropped, so a woken thread can take the mutex at once.
    released_.notify_all();
}

bool RecordingStatusBar::Holding() const
{
    std::lock_guard lock(mutex_);
    return holding_;
}

std::vector<std::string> RecordingStatusBar::Texts(int part) const
{
    std::lock_guard lock(mutex_);
    auto found = texts_.find(part);
    return found == texts_.end() ? std::vector<std::string>{} : found->second;
}

// An empty result means either that the part was never written or that its latest text was empty.
std::string RecordingStatusBar::Last(int part) const
{
    std::lock_guard lock(mutex_);
    auto found = texts_.find(part);
    return found == texts_.end() || found->second.empty() ? std::string{} : found->second.back();
}

// Takes no lock itself: Texts locks the mutex, which is not recursive, and the search runs on the
// copy.
bool RecordingStatusBar::Shown(int part, const std::string& text) const
{
    const auto texts = Texts(part);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void RecordingLinkWindow::RefreshPowerPanel(int)
{
    ++refreshes;
}

// The copy is kept before decoding, here and in the two methods below. A test that sees Count rise
// therefore cannot assume that the read-back already holds that record.
bool RecordingDecoder::DecodeStatusFrame(std::span<const std::uint8_t> record)
{
    Keep(record);
    return inner_.DecodeStatusFrame(record);
}

bool RecordingDecoder::DecodeDepthFrame(std::span<const std::uint8_t> record)
{
    Keep(record);
    return inner_.DecodeDepthFrame(record);
}

bool RecordingDecoder::DecodeSpectrumFrame(std::span<const std::uint8_t> record)
{
    Keep(record);
    return inner_.DecodeSpectrumFrame(record);
}

void RecordingDecoder::Keep(std::span<const std::uint8_t> record)
{
    std::lock_guard lock(mutex_);
    // The span does not own its bytes, so they are copied to outlive the receiver's buffer.
    records_.emplace_back(record.begin(), record.end());
}

std::vector<std::vector<std::uint8_t>> RecordingDecoder::Records() const
{
    std::lock_guard lock(mutex_);
    return records_;
}

std::size_t RecordingDecoder::Count() const
{
    std::lock_guard lock(mutex_);
    return records_.size();
}

void LinkTest::SetUp()
{
    EnsureTestApplication();
    theApp.ResetToStartValues();
    // StopLink leaves this flag true at the end of a test, so it must be cleared before new link
    // threads start.
    theApp.link.exitRequested = false;
    theApp.link.usbAvailable = false;
    theApp.link.linkConnected = false;
    theApp.link.monitorRunning = false;
    theApp.link.receiverRunning = false;
    theApp.link.hardwareDetected = false;
    theApp.link.sondePowered = false;
    theApp.link.commandSent = false;
    theApp.link.writeBusy = false;
    theApp.threads.pMonitorThread = std::shared_ptr<WorkerThread>();
    theApp.threads.pReceiveThread = std::shared_ptr<WorkerThread>();
    theApp.threads.hWorkerThread = std::shared_ptr<WorkerThread>();
    theApp.link.receiveLoopActive = false;
    theApp.link.frameCount = 0;
    ResetLinkGlobals();
    {
        // An encoder of 80 counts per cm and a 90 V sonde: command 0x01 then
        // carries values the logger's echo can be compared with.
        const BlocksLock lock;
        auto& params = theApp.Params(lock);
        params.pulsResolution = 1000;
        params.pulleysCircumference = 5000;
        theApp.Sondes(lock).voltage = 90;
    }

    // A writable array is needed because mkdtemp replaces the X characters in place with the name
    // it created.
    char pattern[] = "/tmp/zev_link_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    // The trailing slash lets file names be appended directly, as in folder + "libftd2xx.so".
    folder = std::string(pattern) + "/";
    SetProgramFolder(folder);

    usb.statusBar = &statusBar;
    usb.window = &window;
    usb.decoder = &decoder;
    // Many checks in little time; every other pause keeps its real length.
    usb.timings.monitorPeriod = std::chrono::milliseconds(10);
}

void LinkTest::TearDown()
{
    // A thread still held in SetPaneText could not end, so it is let go before StopLink waits for
    // it.
    statusBar.Release();
    StopLink();
    SetProgramFolder("");
    // With an error code remove_all reports a failure without throwing, so leftover files do not
    // fail the test.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void LinkTest::InstallDriver(const std::string& path)
{
    // symlink fails if the name exists, so a test can install one driver only.
    ASSERT_EQ(::symlink(path.c_str(), (folder + "libftd2xx.so").c_str()), 0);
}

void LinkTest::InstallEmulator(bool frozenClock)
{
    InstallDriver(ZEV_EMULATOR_LIBRARY);
    ASSERT_TRUE(emu.Open(folder + "libftd2xx.so"));
    // The library can still be loaded from an earlier test in this process, so its state is reset
    // before the link uses it.
    emu.Reset();
    if (frozenClock) {
        emu.SetClockRate(0.0);
    }
}

void LinkTest::StartLinkUntilConnected()
{
    ASSERT_TRUE(usb.Init());
    ASSERT_TRUE(WaitFor([] { return theApp.link.linkConnected && g_linkChecks.initialCommandsSent; }));
}

void LinkTest::ConnectLink()
{
    StartLinkUntilConnected();
    // A failed ASSERT in the helper returns from that helper only; without this check the wait
    // below would still run.
    if (HasFatalFailure()) {
        return;
    }
    // The monitor shows "USB link connected" and sets its last link state
    // after it has started the receiver; on a slow machine that comes well
    // after the flags above.
    ASSERT_TRUE(WaitFor([] { return !theApp.link.monitorRunning; }));
}

void LinkTest::StopLink()
{
    theApp.link.exitRequested = true;
    // The flag is set before the wait so that the threads have a reason to end. A timeout after 30
    // seconds is recorded as a failure, and TearDown continues.
    EXPECT_TRUE(WorkerThread::UnblockAndWaitAll(std::chrono::seconds(30)));
}

void LinkTest::StartTimeModeStream()
{
    {
        const BlocksLock lock;
        auto& params = theApp.Params(lock);
        params.recordingMode = RecModeTime;
        params.timeInterval = 500;
        params.traceLength = 1;
        params.upGain = 20;
    }
    // Sent after the block above has released the lock, with the new parameters already stored.
    usb.SendCmd8();
}
