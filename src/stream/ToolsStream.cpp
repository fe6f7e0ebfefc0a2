#include "stream/ToolsStream.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/ByteLayout.h"
#include "platform/FileTroubleText.h"
#include "settings/SettingsGlobals.h"
#include "stream/AcquisitionDisplay.h"
#include "stream/Checksums.h"
#include "stream/CommandEchoes.h"
#include "stream/CommandSender.h"
#include "stream/ElapsedTime.h"
#include "stream/HeaderPatchSink.h"
#include "stream/NotificationSink.h"
#include "stream/SpectrumProcessing.h"

const char* const g_msgEndOfRecord = "End of record";

namespace {

constexpr std::uint8_t kFrameStatusValid = 0x01;
constexpr std::uint8_t kFrameStatusSettingUpdate = 0x20;
constexpr std::size_t kClearedSpectrumBytes = 4096;
// Grid depths are sums of centimetre steps: closer than this is the same depth.
constexpr double kSameDepth = 1e-6;

double SpeedFromCount(std::int16_t count, const AcquisitionParams& params)
{
    if (params.pulsResolution == 0) {
        return 0.0;
    }
    return count * (2.0 * (params.pulleysCircumference / 10.0) / params.pulsResolution) / 100.0;
}

// Truncation toward zero that stays defined for any double: out-of-range
// values saturate and NaN gives 0.
std::int64_t TruncSaturated(double value, double low, double high)
{
    if (!(value == value)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::trunc(std::clamp(value, low, high)));
}

void ClearSpectrumBuffers()
{
    const BlocksLock lock;
    SpectrumBuffers& spectra = theApp.Spectra(lock);
    for (auto* buffer : {&spectra.pSpectrumBuf1, &spectra.pSpectrumBuf2, &spectra.pSpectrumBuf3}) {
        std::fill_n(buffer->begin(), std::min(kClearedSpectrumBytes, buffer->size()), std::uint8_t{0});
    }
}

bool IsDepthMode(int nibble)
{
    return nibble == RecModeUp || nibble == RecModeDown;
}

// Frame status 1 (data valid) or 0x20 (setting update) alone: a spectrum the
// frame carries is worth keeping.
bool GoodFrameStatus(std::uint8_t frameStatus)
{
    return frameStatus == kFrameStatusValid || frameStatus == kFrameStatusSettingUpdate;
}

// Grid steps run downwards; the Up mode walks them the other way.
double StepMetres(int nibble, std::int32_t stepCm)
{
    const double step = stepCm / 100.0;
    return nibble == RecModeUp ? -step : step;
}

void ResetElapsedReference()
{
    theApp.run.elapsedRef = CZEV_App::SteadyNowNs();
}

// A stacking run's file holds one record, the sum so far: a sample without a
// spectrum of its own must not overwrite it with an empty one.
bool StackingRun()
{
    const BlocksLock lock;
    return theApp.Params(lock).recordingMode == RecModeStacking;
}

// What every frame says of the sonde's depth, speed and power.
void StoreLiveValues(const BlocksLock& lock, double depth, double speed, std::uint8_t voltage,
                     std::uint8_t current)
{
    theApp.AcqState(lock).liveDepth = depth;
    SampleBlock& sample = theApp.Sample(lock);
    sample.depth = depth;
    sample.speed = speed;
    sample.measuredVoltage = voltage;
    sample.measuredCurrent = current;
    sample.voltageText = std::to_string(voltage);
    sample.currentText = std::to_string(current);
}

// The head of a valid frame's spectrum, as it stands in the first buffer.
void TakeBlockHead(std::uint8_t hvRaw)
{
    const BlocksLock lock;
    const SpectrumBlockHeader head = ReadSpectrumBlockHeader(theApp.Spectra(lock).pSpectrumBuf1);
    UpdateReadback([&](LoggerReadback& rb) {
        rb.countTimeMs = head.countTimeMs;
        rb.totalCounts = head.totalCounts;
        rb.temperatureRaw = head.temperatureRaw;
        rb.hvRaw = hvRaw;
    });
}

// The high voltage the logger should have at the sonde's temperature goes into
// the parameters; gives it, and in hvRaw the one the logger reported.
std::uint8_t TrackEhtValue(std::uint8_t& hvRaw)
{
    const BlocksLock lock;
    const LoggerReadback readback = SnapshotReadback();
    std::uint8_t ehtValue = g_settings.manualEhtComp;
    if (g_settings.autoTempOn) {
        const int index = EhtOffsetIndex(theApp.Sondes(lock).currentIndex, readback.temperatureRaw);
        ehtValue = theApp.EhtOffsets(lock)[static_cast<std::size_t>(index)];
    }
    theApp.Params(lock).ehtValue = ehtValue;
    hvRaw = readback.hvRaw;
    return ehtValue;
}

} // namespace

struct CToolsStream::Decision
{
    bool accepted = false;
    bool wrongDirection = false;
};

// What a depth or spectrum frame said, taken under the lock: the decision and
// the display work from this copy.
struct CToolsStream::DataFrame
{
    std::uint8_t status = 0;
    int nibble = 0;
    std::uint8_t frameStatus = 0;
    double depth = 0.0;
    std::int32_t stepCm = 0;
    int stepCount = 0;
    Decision decision;
};

struct CToolsStream::SpectrumBlock
{
    std::uint8_t mode = 0;
    std::size_t bytes = 0;
};

struct CToolsStream::SampleAction
{
    bool show = false;
    bool write = false;
};

CToolsStream::CToolsStream(ToolsStreamSinks sinks) : sinks_(sinks) {}

void CToolsStream::ResetFrameDepths()
{
    prevFrameDepth_ = 0.0;
    filledSteps_ = 0;
    stepsMode_ = 0;
}

bool CToolsStream::RecordingOn() const
{
    return theApp.pStateFlags->recording && !theApp.pStateFlags->recordingSuspended;
}

CToolsStream::Decision CToolsStream::Accept(const BlocksLock& lock, int modeNibble, bool goingDown,
                                            double speed, bool matchMode) const
{
    Decision d;
    if (modeNibble == RecModeTime) {
        d.accepted = true;
    } else if (!theApp.pStateFlags->recordingSuspended) {
        d.accepted = goingDown ? speed > -0.5 : speed < 0.5;
        d.wrongDirection = !d.accepted;
    }
    // The elapsed time only grows while the cable moves the right way.
    if (modeNibble != RecModeTime && (!d.accepted || (speed > -0.1 && speed < 0.1))) {
        ResetElapsedReference();
    }
    if (matchMode && !ReportedModeMatches(modeNibble, theApp.Params(lock).recordingMode)) {
        d.accepted = false;
    }
    return d;
}

void CToolsStream::ShowSample(double depth)
{
    if (sinks_.display) {
        sinks_.display->DisplayAcquiredSample(CopyDisplayedSample(depth));
    }
}

void CToolsStream::Refresh(int event)
{
    if (sinks_.display) {
        sinks_.display->RefreshPowerPanel(event);
    }
}

void CToolsStream::RaiseAlarms(std::uint8_t status)
{
    if (!sinks_.display) {
        return;
    }
    if (status & StatusBits::Alarm0) {
        sinks_.display->ShowAlert(0);
    }
    if (status & StatusBits::Alarm1) {
        sinks_.display->ShowAlert(1);
    }
}

void CToolsStream::NotifyCommPage(int id)
{
    if (sinks_.notifications) {
        sinks_.notifications->Post(g_published.hwndCommPage, id);
    }
}

// --- status frames ---

bool CToolsStream::TakeStatusFrame(std::span<const std::uint8_t> record, bool& echoDiffers,
                                   std::uint8_t& status)
{
    const BlocksLock lock;
    theApp.AcqState(lock).overrun = 0;
    theApp.run.waitLastDepth = false;
    theApp.run.downholeDataState = -1;
    if (record.size() != kStatusRecordSize || !CheckStatusFrameChecksum(record)) {
        theApp.AcqState(lock).frameStatus = FrameStatusBits::ChecksumError;
        return false;
    }
    UpdateReadback([&](LoggerReadback& rb) {
        rb.verifyStatus = 1;
        rb.status = record[0];
        rb.echoWordReadback = le::U16(record, 1);
        rb.echoScaleReadback = le::U16(record, 3);
        rb.voltageReadback = record[5];
        rb.upGainReadback = record[6];
        rb.downDriveReadback = record[7];
        rb.intervalReadback = le::U16(record, 8);
        rb.newDataFrame = 0;
        rb.newFrame = 1;
        ++rb.statusFrameSeq;
        echoDiffers = !EncoderEchoMatches(theApp.LastSent(lock).pCmd1Buffer, rb);
    });

    const double depth = DepthFromCounter(le::I32(record, 10), theApp.Params(lock).countsPerCm);
    StoreLiveValues(lock, depth, SpeedFromCount(le::I16(record, 14), theApp.Params(lock)), record[16],
                    record[17]);
    theApp.AcqState(lock).modeByte = record[0];
    theApp.AcqState(lock).frameStatus = 0;
    status = record[0];
    return true;
}

bool CToolsStream::DecodeStatusFrame(std::span<const std::uint8_t> record)
{
    bool echoDiffers = false;
    std::uint8_t status = 0;
    if (!TakeStatusFrame(record, echoDiffers, status)) {
        Refresh(PanelRefresh::Status);
        return false;
    }
    NotifyCommPage(Notify::StatusFrame);
    Refresh(PanelRefresh::Status);
    if (echoDiffers && sinks_.commands) {
        sinks_.commands->SendCmd1();
    }
    RaiseAlarms(status);
    return false;
}

// --- what depth and spectrum frames share ---

// Bytes 0 to 12 lie alike in depth and spectrum records.
CToolsStream::DataFrame CToolsStream::ReadDataFrame(const BlocksLock& lock,
                                                    std::span<const std::uint8_t> record,
                                                    std::uint8_t frameStatus, bool spectrumFrame)
{
    DataFrame frame;
    frame.frameStatus = frameStatus;
    frame.status = record[0];
    frame.nibble = ModeNibble(frame.status);
    theApp.AcqState(lock).frameStatus = frameStatus;
    UpdateReadback([&](LoggerReadback& rb) {
        rb.verifyStatus = frameStatus;
        rb.status = frame.status;
        rb.upGainReadback = record[1];
        rb.downDriveReadback = record[2];
        rb.intervalReadback = le::U16(record, 3);
        rb.newDataFrame = 1;
        rb.newFrame = 1;
        ++rb.dataFrameSeq;
    });

    frame.depth = DepthFromCounter(le::I32(record, 5), theApp.Params(lock).countsPerCm);
    const double speed = SpeedFromCount(le::I16(record, 9), theApp.Params(lock));
    StoreLiveValues(lock, frame.depth, speed, record[11], record[12]);
    // A spectrum frame tells its direction by its own mode; a depth frame
    // goes by the mode the operator chose.
    const bool goingDown = spectrumFrame ? frame.nibble == RecModeDown : theApp.link.directionDown.load();
    frame.decision = Accept(lock, frame.nibble, goingDown, speed, spectrumFrame);
    theApp.run.wrongDirection = frame.decision.wrongDirection;
    return frame;
}

void CToolsStream::FillDepthSteps(int modeNibble, double step, int count, double liveDepth,
                                  bool fromDepthFrame)
{
    const bool up = modeNibble == RecModeUp;
    for (int k = filledSteps_ + 1; k <= count; ++k) {
        const double target = prevFrameDepth_ + k * step;
        // A depth frame only fills steps the cable has really passed.
        if (fromDepthFrame && (up ? target < liveDepth - kSameDepth : target > liveDepth + kSameDepth)) {
            break;
        }
        if (fromDepthFrame && RecordingOn() && theApp.run.firstRecordPending) {
            // The run starts with the next spectrum, which shows and records
            // this step itself: only the log point moves, and the step is
            // not counted as filled.
            theApp.run.lastLogPointDepth = target;
            continue;
        }
        if (fromDepthFrame && RecordingOn()) {
            WriteDataFile(target);
        }
        ShowSample(target);
        theApp.run.lastLogPointDepth = target;
        if (!fromDepthFrame && RecordingOn()) {
            WriteDataFile(target);
        }
        if (fromDepthFrame) {
            filledSteps_ = k;
        }
    }
}

// --- depth frames ---

bool CToolsStream::TakeDepthFrame(std::span<const std::uint8_t> record, DataFrame& frame)
{
    const BlocksLock lock;
    theApp.AcqState(lock).overrun = 0;
    if (record.size() != kDepthRecordSize || !CheckDepthFrameChecksum(record)) {
        return false;
    }
    frame = ReadDataFrame(lock, record, record[13], false);
    AcquisitionState& state = theApp.AcqState(lock);
    state.modeByte = frame.status;
    // The depth record carries no steps: those of the last spectrum frame,
    // when it was of this mode. A time frame's step bytes hold its interval,
    // and a count from before a change of mode is no step of this run.
    frame.stepCm = state.stepCm;
    frame.stepCount = frame.nibble == stepsMode_ ? state.stepCount : 0;
    state.overrun = IsDepthMode(frame.nibble) && frame.stepCount > 0 ? 1 : 0;
    return true;
}

// The behind-the-log test and the fill of the steps the last spectrum frame
// reported. False when the frame ends here.
bool CToolsStream::FillFromDepthFrame(const DataFrame& frame)
{
    const double reference =
        RecordingOn() ? theApp.run.lastWrittenDepth.load() : theApp.run.lastLogPointDepth.load();
    const bool behind = frame.nibble == RecModeUp ? frame.depth > reference : frame.depth < reference;
    if (behind) {
        theApp.run.wrongDirection = true;
    }
    theApp.run.waitLastDepth = theApp.run.wrongDirection && frame.decision.accepted;
    if (frame.stepCount <= 0) {
        return true;
    }
    if (!frame.decision.accepted) {
        return false;
    }
    if (!theApp.run.wrongDirection) {
        FillDepthSteps(frame.nibble, StepMetres(frame.nibble, frame.stepCm), frame.stepCount, frame.depth,
                       true);
    }
    return true;
}

CToolsStream::SampleAction CToolsStream::DecideRepairedSample(double previous, int nibble) const
{
    SampleAction action;
    if (RecordingOn() && !theApp.run.firstRecordPending) {
        // In the depth modes a depth that the log has already reached, by the
        // previous frame's own sample or by a fill beyond it, is not recorded
        // again behind the last record.
        const double lastWritten = theApp.run.lastWrittenDepth;
        const bool alreadyWritten =
            IsDepthMode(nibble) &&
            (nibble == RecModeUp ? previous > lastWritten - kSameDepth : previous < lastWritten + kSameDepth);
        action.show = !alreadyWritten;
        action.write = !alreadyWritten && !StackingRun();
    } else if (!theApp.pStateFlags->recording) {
        action.show = theApp.run.validFrameCount > 0;
    }
    return action;
}

// A repaired short record is what is left of a cut spectrum frame: its sample
// stands at the previous frame's depth and has lost its spectrum.
void CToolsStream::ShowRepairedSample(double previous, int nibble)
{
    ClearSpectrumBuffers();
    const SampleAction action = DecideRepairedSample(previous, nibble);
    if (action.write) {
        WriteDataFile(previous);
        theApp.run.lastWrittenDepth = previous;
    }
    if (action.show) {
        ShowSample(previous);
        theApp.run.errorFrameCount += 1;
        theApp.run.lastLogPointDepth = previous;
    }
}

bool CToolsStream::DecodeDepthFrame(std::span<const std::uint8_t> record)
{
    const double previous = prevFrameDepth_;
    DataFrame frame;
    if (!TakeDepthFrame(record, frame)) {
        return false;
    }
    NotifyCommPage(Notify::DepthFrame);
    Refresh(PanelRefresh::Status);
    RaiseAlarms(frame.status);
    theApp.run.downholeDataState = -1;

    if (IsDepthMode(frame.nibble) && !FillFromDepthFrame(frame)) {
        return false;
    }
    if (!frame.decision.accepted || !(frame.frameStatus & FrameStatusBits::FrameError)) {
        return false;
    }
    ShowRepairedSample(previous, frame.nibble);
    Refresh(PanelRefresh::Frame);
    prevFrameDepth_ = frame.depth;
    filledSteps_ = 0;
    return false;
}

// --- spectrum frames ---

void CToolsStream::RebinSpectrum(std::uint8_t spectrumMode, std::span<std::uint8_t> block)
{
    std::array<double, 4> coefficients{};
    {
        const BlocksLock lock;
        const SondeTable& sondes = theApp.Sondes(lock);
        if (sondes.useRangCoef == 0) {
            return;
        }
        coefficients = sondes.rangeCoef;
    }
    RebinBlock(spectrumMode, block, coefficients);
}

// Checks the block against its mode byte and sum; a good block goes to
// block_, its mode and size to the readback.
bool CToolsStream::TakeSpectrumBlock(std::span<const std::uint8_t> record, SpectrumBlock& block)
{
    theApp.run.waitLastDepth = false;
    if (record.size() < kSpectrumHeadSize + kSpectrumTrailerSize) {
        return false;
    }
    block.mode = record[21];
    block.bytes = SpectrumBytesForMode(block.mode);
    const auto trailer = record.last(kSpectrumTrailerSize);
    // A mode byte that announces another block than the frame carries
    // makes the frame as bad as a wrong sum.
    if (record.size() != kSpectrumHeadSize + block.bytes + kSpectrumTrailerSize) {
        return false;
    }
    const auto bytes = record.subspan(kSpectrumHeadSize, block.bytes);
    const auto partial = static_cast<std::uint16_t>(SumSpectrumFrameHeader(record) + SumBytes16(bytes));
    if (!CheckSpectrumFrameChecksum(trailer, partial)) {
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), block_.begin());
    // The record writer takes the block size from here: a damaged frame
    // must not change what the following filled steps record with the
    // previous spectrum.
    UpdateReadback([&](LoggerReadback& rb) {
        rb.spectrumMode = block.mode;
        rb.spectrumBytes = static_cast<std::uint16_t>(block.bytes);
    });
    return true;
}

CToolsStream::DataFrame CToolsStream::TakeSpectrumFrame(std::span<const std::uint8_t> record)
{
    const BlocksLock lock;
    DataFrame frame = ReadDataFrame(lock, record, record[record.size() - 3], true);
    UpdateReadback([&](LoggerReadback& rb) {
        rb.baudDivisorReadback = record[19];
        rb.upDriveReadback = record[20];
        rb.nGamma = le::U16(record, 13);
        rb.newSpectrumFrame = 1;
        ++rb.spectrumFrameSeq;
    });
    theApp.run.downholeDataState = (record[19] & 0x80) ? 1 : 0;
    // The logger reports its step in the units it was given: twice the
    // depth interval when it got half the encoder scale.
    frame.stepCm =
        EncoderScaleHalved(theApp.Params(lock), theApp.link.maxCountsPerCm) ? record[3] / 2 : record[3];
    frame.stepCount = record[4];
    AcquisitionState& state = theApp.AcqState(lock);
    state.stepCm = frame.stepCm;
    state.stepCount = frame.stepCount;
    stepsMode_ = frame.nibble;
    // A damaged sample leaves the overrun as the last good one set it.
    if (GoodFrameStatus(frame.frameStatus)) {
        state.overrun = IsDepthMode(frame.nibble) && frame.stepCount > 0 ? 1 : 0;
    }
    return frame;
}

// Into the first buffer: the block, the stacking run's sum, or the simulator's pattern.
void CToolsStream::StoreSpectrum(std::span<const std::uint8_t> block)
{
    const BlocksLock lock;
    SpectrumBuffers& spectra = theApp.Spectra(lock);
    auto buffer1 = std::span<std::uint8_t>(spectra.pSpectrumBuf1);
    const bool stacking = theApp.Params(lock).recordingMode == RecModeStacking;
    if (stacking && theApp.run.firstRecordPending) {
        stackEndPosted_ = false;
    }
    if (!stacking) {
        std::copy(block.begin(), block.end(), buffer1.begin());
    } else if (!stackEndPosted_) {
        // A finished stacking run keeps its last sum until it is stopped.
        std::uint16_t count16 = theApp.run.stackCount;
        const std::uint32_t rate = StackSpectrum(block, buffer1, theApp.run.firstRecordPending,
                                                 StackingSums{spectra.stackAccumulator, count16});
        theApp.run.stackCount = count16;
        UpdateReadback([&](LoggerReadback& rb) {
            rb.nGamma = static_cast<std::uint16_t>(std::min<std::uint32_t>(rate, 0xFFFF));
        });
    }
    if (g_settings.simulator) {
        WriteTestPattern(buffer1, block.size());
        UpdateReadback([](LoggerReadback& rb) { rb.nGamma = kTestPatternRate; });
    }
}

// Any status but valid or setting update: the frame's spectrum is dropped, and
// only a recording shows and writes its sample.
void CToolsStream::ShowDamagedSpectrum(const DataFrame& frame)
{
    ClearSpectrumBuffers();
    if (!frame.decision.accepted || !RecordingOn()) {
        return;
    }
    ShowSample(frame.depth);
    theApp.run.lastLogPointDepth = frame.depth;
    if (!StackingRun()) {
        WriteDataFile(frame.depth);
    }
}

// Gives the depth that the frame's own sample took: in the depth modes the
// grid depth after the crossed steps, which carry the previous spectrum.
double CToolsStream::ShowGoodSpectrum(const DataFrame& frame, std::span<const std::uint8_t> block,
                                      std::uint8_t hvRaw, double previous, bool& validFrame)
{
    double sampleDepth = frame.depth;
    if (IsDepthMode(frame.nibble) && frame.stepCount > 0 && frame.decision.accepted) {
        const double step = StepMetres(frame.nibble, frame.stepCm);
        // Steps that depth frames already filled keep their sample.
        FillDepthSteps(frame.nibble, step, frame.stepCount, frame.depth, false);
        sampleDepth = previous + (std::max(frame.stepCount, filledSteps_) + 1) * step;
    }
    if (!block.empty()) {
        StoreSpectrum(block);
    }
    if (frame.frameStatus == kFrameStatusValid) {
        validFrame = true;
        RaiseAlarms(frame.status);
        TakeBlockHead(hvRaw);
    }
    if (frame.decision.accepted) {
        ShowSample(sampleDepth);
        theApp.run.lastLogPointDepth = sampleDepth;
        if (RecordingOn()) {
            WriteDataFile(sampleDepth);
        }
    }
    return sampleDepth;
}

void CToolsStream::SendEhtValue()
{
    std::uint8_t hvRaw = 0;
    const std::uint8_t ehtValue = TrackEhtValue(hvRaw);
    if (hvRaw != ehtValue && sinks_.commands && !sinks_.commands->CommandPending()) {
        sinks_.commands->SendCmd9();
    }
}

// A spectrum frame with a good sum; gives the depth its own sample took.
double CToolsStream::ShowSpectrumFrame(std::span<const std::uint8_t> record, std::span<std::uint8_t> block,
                                       double previous, bool& validFrame)
{
    RebinSpectrum(record[21], block);
    const DataFrame frame = TakeSpectrumFrame(record);
    NotifyCommPage(Notify::SpectrumFrame);
    double sampleDepth = frame.depth;
    if (GoodFrameStatus(frame.frameStatus)) {
        sampleDepth = ShowGoodSpectrum(frame, block, record[18], previous, validFrame);
    } else {
        ShowDamagedSpectrum(frame);
    }
    Refresh(PanelRefresh::Frame);
    SendEhtValue();
    return sampleDepth;
}

bool CToolsStream::DecodeSpectrumFrame(std::span<const std::uint8_t> record)
{
    const double previous = prevFrameDepth_;
    double sampleDepth = previous;
    bool validFrame = false;
    SpectrumBlock block;
    if (TakeSpectrumBlock(record, block)) {
        sampleDepth = ShowSpectrumFrame(record, std::span<std::uint8_t>(block_).first(block.bytes), previous,
                                        validFrame);
    }

    if (validFrame) {
        theApp.run.validFrameCount += 1;
    } else if (theApp.run.validFrameCount > 0) {
        theApp.run.errorFrameCount += 1;
    }
    if (sampleDepth != previous) {
        prevFrameDepth_ = sampleDepth;
        filledSteps_ = 0;
    }
    return false;
}

void CToolsStream::FormatElapsedTime(std::uint32_t ms)
{
    std::string text = ElapsedTextLive(ms);
    const BlocksLock lock;
    theApp.Sample(lock).elapsedText = std::move(text);
}

bool CToolsStream::WriteDataFile(double depth)
{
    theApp.run.lastWrittenDepth = depth;
    RunDataFile& file = *theApp.pDataFile;
    // Nothing reaches a closed file, and a file that refused a record takes
    // no more: what follows a lost record would no longer be the run.
    if (!file.IsOpen() || file.HasFailed()) {
        return false;
    }
    const bool stacking = StackingRun();
    if (stacking && stackEndPosted_ && !theApp.run.firstRecordPending) {
        return false;
    }

    if (theApp.run.firstRecordPending.exchange(false)) {
        if (sinks_.header) {
            sinks_.header->WriteStartDepth(SnapshotPaths().headerPath, DepthMillimetres(depth));
        }
        ResetElapsedReference();
        theApp.run.writePos = 0;
        writeFailureReported_ = false;
        stackEndPosted_ = false;
    }

    // Whole milliseconds are added and the reference moves by just as much,
    // so the fractions are not lost from record to record.
    const std::int64_t now = CZEV_App::SteadyNowNs();
    const std::int64_t ref = theApp.run.elapsedRef;
    const std::int64_t addMs = now > ref ? (now - ref) / 1'000'000 : 0;
    theApp.run.elapsedRef = ref + addMs * 1'000'000;
    const auto total = static_cast<std::uint32_t>(theApp.run.elapsedMs + static_cast<std::uint32_t>(addMs));
    theApp.run.elapsedMs = total;
    theApp.run.elapsedMsCopy = total;
    FormatElapsedTime(total);

    if (stacking) {
        theApp.run.writePos = 0;
    }

    std::size_t length = 0;
    {
        const BlocksLock lock;
        DataRecord record;
        record.depthMm = DepthMillimetres(depth);
        // The speed keeps only its low 16 bits, as the record has always stored it.
        record.speed100 = static_cast<std::int16_t>(
            static_cast<std::uint16_t>(TruncSaturated(theApp.Sample(lock).speed * 100.0, -1e15, 1e15)));
        record.elapsedMs = total;
        const LoggerReadback readback = SnapshotReadback();
        record.nGamma = readback.nGamma;
        record.autoTemp = g_settings.autoTempOn ? 1 : 0;
        record.hvRaw = readback.hvRaw;
        const std::size_t blockBytes = readback.spectrumBytes;
        record.spectrumCode = SpectrumCodeForBlockBytes(blockBytes);
        length = EncodeDataRecord(record, theApp.Spectra(lock).pSpectrumBuf1, {}, recordBytes_);
    }
    const auto result = file.WriteRecord(std::span<const std::uint8_t>(recordBytes_).first(length), stacking);
    if (result == RunDataFile::WriteResult::Ok) {
        theApp.run.writePos += static_cast<std::int64_t>(length);
    } else if (result == RunDataFile::WriteResult::Failed && !writeFailureReported_) {
        writeFailureReported_ = true;
        if (sinks_.display) {
            sinks_.display->RecordingFailed(
                FileTroubleText("Trouble writing file.", SnapshotPaths().dataPath, file.LastError()) +
                "\nRecording stopped.");
        }
    }

    if (stacking && theApp.run.stackCount >= g_settings.maxStackingCount && !stackEndPosted_) {
        stackEndPosted_ = true;
        if (sinks_.notifications) {
            sinks_.notifications->Post(g_published.hwndPowerPanel, Notify::StackingComplete);
        }
    }
    return false;
}
