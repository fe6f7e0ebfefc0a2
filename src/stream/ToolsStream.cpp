#include "stream/ToolsStream.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "app/ZEV.h"
#include "platform/ByteLayout.h"
#include "settings/SettingsGlobals.h"
#include "stream/AcquisitionDisplay.h"
#include "stream/Checksums.h"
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
    if (params.pulsResolution == 0)
        return 0.0;
    return count * (2.0 * (params.pulleysCircumference / 10.0) / params.pulsResolution) / 100.0;
}

// Truncation toward zero that stays defined for any double: out-of-range
// values saturate and NaN gives 0.
std::int64_t TruncSaturated(double value, double low, double high)
{
    if (!(value == value))
        return 0;
    return static_cast<std::int64_t>(std::trunc(std::clamp(value, low, high)));
}

// Millimetres of a depth in metres, truncated toward zero. Grid depths are
// sums of centimetre steps, and 99.8 m is 99.79999... in binary: a nanometre
// of slack keeps such a depth from losing a whole millimetre.
std::int32_t DepthMillimetres(double depth)
{
    const double mm = depth * 1000.0;
    return static_cast<std::int32_t>(TruncSaturated(mm + std::copysign(1e-6, mm), INT32_MIN, INT32_MAX));
}

void ClearSpectrumBuffers()
{
    for (auto* buffer : {&theApp.pSpectrumBuf1, &theApp.pSpectrumBuf2, &theApp.pSpectrumBuf3})
        std::fill_n(buffer->begin(), std::min(kClearedSpectrumBytes, buffer->size()), std::uint8_t{0});
}

bool IsDepthMode(int nibble)
{
    return nibble == RecModeUp || nibble == RecModeDown;
}

void ResetElapsedReference()
{
    theApp.elapsedRef = CZEV_App::SteadyNowNs();
}

// A stacking run's file holds one record, the sum so far: a sample without a
// spectrum of its own must not overwrite it with an empty one.
bool StackingRun()
{
    return theApp.pParams->recordingMode == RecModeStacking;
}

} // namespace

struct CToolsStream::Decision
{
    bool accepted = false;
    bool wrongDirection = false;
};

CToolsStream::CToolsStream(ToolsStreamSinks sinks) : sinks_(sinks) {}

void CToolsStream::ResetFrameDepths()
{
    prevFrameDepth_ = 0.0;
    filledSteps_ = 0;
}

bool CToolsStream::RecordingOn() const
{
    return theApp.pStateFlags->recording && !theApp.pStateFlags->recordingSuspended;
}

CToolsStream::Decision CToolsStream::Accept(int modeNibble, bool goingDown, double speed,
                                            bool matchMode) const
{
    Decision d;
    if (modeNibble == RecModeTime) {
        d.accepted = true;
    } else if (!theApp.pStateFlags->recordingSuspended) {
        d.accepted = goingDown ? speed > -0.5 : speed < 0.5;
        d.wrongDirection = !d.accepted;
    }
    // The elapsed time only grows while the cable moves the right way.
    if (modeNibble != RecModeTime && (!d.accepted || (speed > -0.1 && speed < 0.1)))
        ResetElapsedReference();
    if (matchMode && !ReportedModeMatches(modeNibble, theApp.pParams->recordingMode))
        d.accepted = false;
    return d;
}

void CToolsStream::ShowSample(double depth)
{
    if (sinks_.display)
        sinks_.display->DisplayAcquiredSample(theApp.pSpectrumBuf1, theApp.pSpectrumBuf2,
                                              theApp.pSpectrumBuf3, depth);
}

void CToolsStream::RaiseAlarms(std::uint8_t status)
{
    if (!sinks_.display)
        return;
    if (status & StatusBits::Alarm0)
        sinks_.display->ShowAlert(0);
    if (status & StatusBits::Alarm1)
        sinks_.display->ShowAlert(1);
}

void CToolsStream::NotifyCommPage(int id)
{
    if (sinks_.notifications)
        sinks_.notifications->Post(g_hwndCommPage, id);
}

bool CToolsStream::DecodeStatusFrame(std::span<const std::uint8_t> record)
{
    bool echoDiffers = false;
    std::uint8_t status = 0;
    {
        std::lock_guard lock(theApp.blocksMutex);
        const std::size_t n = std::min(record.size(), theApp.pStatusFrame.size());
        std::copy_n(record.begin(), n, theApp.pStatusFrame.begin());
        theApp.pAcqState->overrun = 0;
        g_waitLastDepth = false;
        g_downholeDataState = -1;
        if (record.size() != kStatusRecordSize || !CheckStatusFrameChecksum(record)) {
            theApp.pAcqState->frameStatus = FrameStatusBits::ChecksumError;
        } else {
            LoggerReadback& rb = *theApp.pReadback;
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

            const auto& cmd1 = theApp.pCmd1Buffer;
            echoDiffers = record[1] != cmd1[2] || record[2] != cmd1[3] || record[3] != cmd1[4] ||
                          record[4] != cmd1[5] || record[5] != cmd1[6];

            const double depth = DepthFromCounter(le::I32(record, 10), theApp.pParams->countsPerCm);
            theApp.pAcqState->liveDepth = depth;
            SampleBlock& sample = *theApp.pSample;
            sample.depth = depth;
            sample.speed = SpeedFromCount(le::I16(record, 14), *theApp.pParams);
            theApp.pAcqState->modeByte = record[0];
            sample.measuredVoltage = record[16];
            sample.measuredCurrent = record[17];
            sample.voltageText = std::to_string(record[16]);
            sample.currentText = std::to_string(record[17]);
            theApp.pAcqState->frameStatus = 0;
            status = record[0];
        }
    }
    if (theApp.pAcqState->frameStatus == FrameStatusBits::ChecksumError) {
        if (sinks_.display)
            sinks_.display->RefreshPowerPanel(PanelRefresh::Status);
        return false;
    }
    NotifyCommPage(Notify::StatusFrame);
    if (sinks_.display)
        sinks_.display->RefreshPowerPanel(PanelRefresh::Status);
    if (echoDiffers && sinks_.commands)
        sinks_.commands->SendCmd1();
    RaiseAlarms(status);
    return false;
}

void CToolsStream::FillDepthSteps(int modeNibble, double step, int count, bool fromDepthFrame)
{
    const bool up = modeNibble == RecModeUp;
    const double liveDepth = theApp.pAcqState->liveDepth;
    for (int k = filledSteps_ + 1; k <= count; ++k) {
        const double target = prevFrameDepth_ + k * step;
        // A depth frame only fills steps the cable has really passed.
        if (fromDepthFrame && (up ? target < liveDepth - kSameDepth : target > liveDepth + kSameDepth))
            break;
        if (fromDepthFrame && RecordingOn() && g_firstRecordPending) {
            // The run starts with the next spectrum, which shows and records
            // this step itself: only the log point moves, and the step is
            // not counted as filled.
            g_lastLogPointDepth = target;
            continue;
        }
        if (fromDepthFrame && RecordingOn())
            WriteDataFile(target);
        ShowSample(target);
        g_lastLogPointDepth = target;
        if (!fromDepthFrame && RecordingOn())
            WriteDataFile(target);
        if (fromDepthFrame)
            filledSteps_ = k;
    }
}

bool CToolsStream::DecodeDepthFrame(std::span<const std::uint8_t> record)
{
    const double previous = prevFrameDepth_;
    int nibble = 0;
    std::uint8_t status = 0;
    std::uint8_t frameStatus = 0;
    Decision decision;
    double frameDepth = 0.0;
    {
        std::lock_guard lock(theApp.blocksMutex);
        theApp.pAcqState->overrun = 0;
        const std::size_t n = std::min(record.size(), theApp.pDepthFrame.size());
        std::copy_n(record.begin(), n, theApp.pDepthFrame.begin());
        if (record.size() != kDepthRecordSize || !CheckDepthFrameChecksum(record))
            return false;
        frameStatus = record[13];
        theApp.pAcqState->frameStatus = frameStatus;
        LoggerReadback& rb = *theApp.pReadback;
        rb.verifyStatus = frameStatus;
        rb.status = status = record[0];
        rb.upGainReadback = record[1];
        rb.downDriveReadback = record[2];
        rb.intervalReadback = le::U16(record, 3);
        rb.newDataFrame = 1;
        rb.newFrame = 1;

        frameDepth = DepthFromCounter(le::I32(record, 5), theApp.pParams->countsPerCm);
        theApp.pAcqState->liveDepth = frameDepth;
        SampleBlock& sample = *theApp.pSample;
        sample.depth = frameDepth;
        sample.speed = SpeedFromCount(le::I16(record, 9), *theApp.pParams);
        nibble = ModeNibble(status);
        decision = Accept(nibble, theApp.directionDown, sample.speed, false);
        g_wrongDirection = decision.wrongDirection;
        sample.measuredVoltage = record[11];
        sample.measuredCurrent = record[12];
        sample.voltageText = std::to_string(record[11]);
        sample.currentText = std::to_string(record[12]);
        theApp.pAcqState->modeByte = status;
    }
    NotifyCommPage(Notify::DepthFrame);
    if (sinks_.display)
        sinks_.display->RefreshPowerPanel(PanelRefresh::Status);
    RaiseAlarms(status);
    g_downholeDataState = -1;

    if (IsDepthMode(nibble)) {
        const double reference = RecordingOn() ? g_lastWrittenDepth.load() : g_lastLogPointDepth.load();
        const bool behind = nibble == RecModeUp ? frameDepth > reference : frameDepth < reference;
        if (behind)
            g_wrongDirection = true;
        g_waitLastDepth = g_wrongDirection && decision.accepted;

        const int count = theApp.pAcqState->stepCount;
        if (count <= 0) {
            theApp.pAcqState->overrun = 0;
        } else {
            theApp.pAcqState->overrun = 1;
            if (!decision.accepted)
                return false;
            if (!g_wrongDirection) {
                double step = theApp.pAcqState->stepCm / 100.0;
                if (nibble == RecModeUp)
                    step = -step;
                FillDepthSteps(nibble, step, count, true);
            }
        }
    } else {
        theApp.pAcqState->overrun = 0;
    }

    // Only a repaired short record, the remains of a cut spectrum frame, is a
    // sample of its own.
    if (!decision.accepted || !(frameStatus & FrameStatusBits::FrameError))
        return false;

    {
        std::lock_guard lock(theApp.blocksMutex);
        ClearSpectrumBuffers();
    }
    const bool recording = theApp.pStateFlags->recording;
    bool show = false;
    if (RecordingOn() && !g_firstRecordPending) {
        // In the depth modes a depth that the log has already reached, by the
        // previous frame's own sample or by a fill beyond it, is not recorded
        // again behind the last record.
        const double lastWritten = g_lastWrittenDepth;
        const bool alreadyWritten =
            IsDepthMode(nibble) &&
            (nibble == RecModeUp ? previous > lastWritten - kSameDepth : previous < lastWritten + kSameDepth);
        if (!alreadyWritten) {
            if (!StackingRun()) {
                WriteDataFile(previous);
                g_lastWrittenDepth = previous;
            }
            show = true;
        }
    } else if (!recording) {
        show = g_validFrameCount > 0;
    }
    if (show) {
        ShowSample(previous);
        theApp.errorFrameCount += 1;
        g_lastLogPointDepth = previous;
    }
    if (sinks_.display)
        sinks_.display->RefreshPowerPanel(PanelRefresh::Frame);
    prevFrameDepth_ = frameDepth;
    filledSteps_ = 0;
    return false;
}

void CToolsStream::RebinSpectrum(std::uint8_t spectrumMode, std::span<std::uint8_t> block)
{
    const SondeTable& sondes = *theApp.pSondes;
    if (sondes.useRangCoef == 0)
        return;
    RebinBlock(spectrumMode, block, sondes.rangeCoef);
}

bool CToolsStream::DecodeSpectrumFrame(std::span<const std::uint8_t> record)
{
    const double previous = prevFrameDepth_;
    double sampleDepth = previous;
    bool validFrame = false;
    bool sumGood = false;
    std::uint8_t blockMode = 0;
    std::size_t blockBytes = 0;
    {
        std::lock_guard lock(theApp.blocksMutex);
        const std::size_t headBytes = std::min(record.size(), kSpectrumHeadSize);
        std::copy_n(record.begin(), headBytes, theApp.pSpectrumHeader.begin());
        g_waitLastDepth = false;
        if (record.size() >= kSpectrumHeadSize + kSpectrumTrailerSize) {
            blockMode = record[21];
            blockBytes = SpectrumBytesForMode(blockMode);
            const auto trailer = record.last(kSpectrumTrailerSize);
            std::copy(trailer.begin(), trailer.end(), theApp.pSpectrumTrailer.begin());
            // A mode byte that announces another block than the frame carries
            // makes the frame as bad as a wrong sum.
            if (record.size() == kSpectrumHeadSize + blockBytes + kSpectrumTrailerSize) {
                const auto block = record.subspan(kSpectrumHeadSize, blockBytes);
                const auto partial =
                    static_cast<std::uint16_t>(SumSpectrumFrameHeader(record) + SumBytes16(block));
                sumGood = CheckSpectrumFrameChecksum(trailer, partial);
                if (sumGood) {
                    std::copy(block.begin(), block.end(), block_.begin());
                    // The record writer takes the block size from here: a
                    // damaged frame must not change what the following
                    // filled steps record with the previous spectrum.
                    theApp.pReadback->spectrumMode = blockMode;
                    theApp.pReadback->spectrumBytes = static_cast<std::uint16_t>(blockBytes);
                }
            }
        }
    }
    if (sumGood) {
        const auto block = std::span<std::uint8_t>(block_).first(blockBytes);
        RebinSpectrum(blockMode, block);

        const std::uint8_t frameStatus = record[record.size() - 3];
        int nibble = 0;
        Decision decision;
        double frameDepth = 0.0;
        std::uint8_t status = 0;
        {
            std::lock_guard lock(theApp.blocksMutex);
            theApp.pAcqState->frameStatus = frameStatus;
            LoggerReadback& rb = *theApp.pReadback;
            rb.verifyStatus = frameStatus;
            rb.status = status = record[0];
            rb.upGainReadback = record[1];
            rb.downDriveReadback = record[2];
            rb.baudDivisorReadback = record[19];
            rb.upDriveReadback = record[20];
            rb.intervalReadback = le::U16(record, 3);
            rb.nGamma = le::U16(record, 13);
            g_downholeDataState = (record[19] & 0x80) ? 1 : 0;
            rb.newDataFrame = 1;
            rb.newFrame = 1;
            rb.newSpectrumFrame = 1;
            // The logger reports its step in the units it was given: twice the
            // depth interval when it got half the encoder scale.
            theApp.pAcqState->stepCm =
                EncoderScaleHalved(*theApp.pParams, g_maxCountsPerCm) ? record[3] / 2 : record[3];
            theApp.pAcqState->stepCount = record[4];

            frameDepth = DepthFromCounter(le::I32(record, 5), theApp.pParams->countsPerCm);
            theApp.pAcqState->liveDepth = frameDepth;
            SampleBlock& sample = *theApp.pSample;
            sample.depth = frameDepth;
            sample.speed = SpeedFromCount(le::I16(record, 9), *theApp.pParams);
            nibble = ModeNibble(status);
            decision = Accept(nibble, nibble == RecModeDown, sample.speed, true);
            g_wrongDirection = decision.wrongDirection;
            sample.measuredVoltage = record[11];
            sample.measuredCurrent = record[12];
            sample.voltageText = std::to_string(record[11]);
            sample.currentText = std::to_string(record[12]);
        }
        sampleDepth = frameDepth;
        NotifyCommPage(Notify::SpectrumFrame);

        if (frameStatus != kFrameStatusValid && frameStatus != kFrameStatusSettingUpdate) {
            {
                std::lock_guard lock(theApp.blocksMutex);
                ClearSpectrumBuffers();
            }
            if (decision.accepted && RecordingOn()) {
                ShowSample(frameDepth);
                g_lastLogPointDepth = frameDepth;
                if (!StackingRun())
                    WriteDataFile(frameDepth);
            }
        } else {
            const int count = record[4];
            if (IsDepthMode(nibble) && count > 0) {
                theApp.pAcqState->overrun = 1;
                if (decision.accepted) {
                    double step = theApp.pAcqState->stepCm / 100.0;
                    if (nibble == RecModeUp)
                        step = -step;
                    // Steps that depth frames already filled keep their sample.
                    FillDepthSteps(nibble, step, count, false);
                    sampleDepth = previous + (std::max(count, filledSteps_) + 1) * step;
                }
            } else {
                theApp.pAcqState->overrun = 0;
            }

            if (blockBytes > 0) {
                std::lock_guard lock(theApp.blocksMutex);
                auto buffer1 = std::span<std::uint8_t>(theApp.pSpectrumBuf1);
                const bool stacking = theApp.pParams->recordingMode == RecModeStacking;
                if (stacking && g_firstRecordPending)
                    stackEndPosted_ = false;
                if (!stacking) {
                    std::copy(block.begin(), block.end(), buffer1.begin());
                } else if (!stackEndPosted_) {
                    // A finished stacking run keeps its last sum until it is stopped.
                    std::uint16_t count16 = g_stackCount;
                    const std::uint32_t rate = StackSpectrum(block, buffer1, g_firstRecordPending,
                                                             StackingSums{g_stackAccumulator, count16});
                    g_stackCount = count16;
                    theApp.pReadback->nGamma =
                        static_cast<std::uint16_t>(std::min<std::uint32_t>(rate, 0xFFFF));
                }
                if (g_simulator) {
                    WriteTestPattern(buffer1, blockBytes);
                    theApp.pReadback->nGamma = kTestPatternRate;
                }
            }

            if (frameStatus == kFrameStatusValid) {
                validFrame = true;
                RaiseAlarms(status);
                std::lock_guard lock(theApp.blocksMutex);
                const SpectrumBlockHeader head = ReadSpectrumBlockHeader(theApp.pSpectrumBuf1);
                theApp.pReadback->countTimeMs = head.countTimeMs;
                theApp.pReadback->totalCounts = head.totalCounts;
                theApp.pReadback->temperatureRaw = head.temperatureRaw;
                theApp.pReadback->hvRaw = record[18];
            }
            if (decision.accepted) {
                ShowSample(sampleDepth);
                g_lastLogPointDepth = sampleDepth;
                if (RecordingOn())
                    WriteDataFile(sampleDepth);
            }
        }

        if (sinks_.display)
            sinks_.display->RefreshPowerPanel(PanelRefresh::Frame);

        std::uint8_t ehtValue = 0;
        if (g_autoTempOn) {
            const int index = EhtOffsetIndex(theApp.pSondes->currentIndex, theApp.pReadback->temperatureRaw);
            ehtValue = g_ehtOffsets[static_cast<std::size_t>(index)];
        } else {
            ehtValue = g_manualEhtComp;
        }
        theApp.pParams->ehtValue = ehtValue;
        if (theApp.pReadback->hvRaw != ehtValue && sinks_.commands && !sinks_.commands->CommandPending())
            sinks_.commands->SendCmd9();
    }

    if (validFrame)
        g_validFrameCount += 1;
    else if (g_validFrameCount > 0)
        theApp.errorFrameCount += 1;
    if (sampleDepth != previous) {
        prevFrameDepth_ = sampleDepth;
        filledSteps_ = 0;
    }
    return false;
}

void CToolsStream::FormatElapsedTime(std::uint32_t ms)
{
    std::string text = ElapsedTextLive(ms);
    std::lock_guard lock(theApp.blocksMutex);
    theApp.pSample->elapsedText = std::move(text);
}

bool CToolsStream::WriteDataFile(double depth)
{
    g_lastWrittenDepth = depth;
    RunDataFile& file = *theApp.pDataFile;
    // Nothing reaches a closed file, and a file that refused a record takes
    // no more: what follows a lost record would no longer be the run.
    if (!file.IsOpen() || file.HasFailed())
        return false;
    const bool stacking = theApp.pParams->recordingMode == RecModeStacking;
    if (stacking && stackEndPosted_ && !g_firstRecordPending)
        return false;

    if (g_firstRecordPending.exchange(false)) {
        if (sinks_.header)
            sinks_.header->WriteStartDepth(theApp.pPaths->headerPath, DepthMillimetres(depth));
        ResetElapsedReference();
        theApp.writePos = 0;
        writeFailureReported_ = false;
        stackEndPosted_ = false;
    }

    // Whole milliseconds are added and the reference moves by just as much,
    // so the fractions are not lost from record to record.
    const std::int64_t now = CZEV_App::SteadyNowNs();
    const std::int64_t ref = theApp.elapsedRef;
    const std::int64_t addMs = now > ref ? (now - ref) / 1'000'000 : 0;
    theApp.elapsedRef = ref + addMs * 1'000'000;
    const auto total = static_cast<std::uint32_t>(theApp.elapsedMs + static_cast<std::uint32_t>(addMs));
    theApp.elapsedMs = total;
    theApp.elapsedMsCopy = total;
    FormatElapsedTime(total);

    if (stacking)
        theApp.writePos = 0;

    std::size_t length = 0;
    {
        std::lock_guard lock(theApp.blocksMutex);
        DataRecord record;
        record.depthMm = DepthMillimetres(depth);
        // The speed keeps only its low 16 bits, as the record has always stored it.
        record.speed100 = static_cast<std::int16_t>(
            static_cast<std::uint16_t>(TruncSaturated(theApp.pSample->speed * 100.0, -1e15, 1e15)));
        record.elapsedMs = total;
        record.nGamma = theApp.pReadback->nGamma;
        record.autoTemp = g_autoTempOn ? 1 : 0;
        record.hvRaw = theApp.pReadback->hvRaw;
        const std::size_t blockBytes = theApp.pReadback->spectrumBytes;
        record.spectrumCode = SpectrumCodeForBlockBytes(blockBytes);
        length = EncodeDataRecord(record, theApp.pSpectrumBuf1, {}, recordBytes_);
    }
    const auto result = file.WriteRecord(std::span<const std::uint8_t>(recordBytes_).first(length), stacking);
    if (result == RunDataFile::WriteResult::Ok) {
        theApp.writePos += static_cast<std::int64_t>(length);
    } else if (result == RunDataFile::WriteResult::Failed && !writeFailureReported_) {
        writeFailureReported_ = true;
        if (sinks_.display)
            sinks_.display->RecordingFailed("Trouble writing file.\n" + theApp.pPaths->dataPath + "\n" +
                                            file.LastError() + "\nRecording stopped.");
    }

    if (stacking && g_stackCount >= g_maxStackingCount && !stackEndPosted_) {
        stackEndPosted_ = true;
        if (sinks_.notifications)
            sinks_.notifications->Post(g_hwndPowerPanel, Notify::StackingComplete);
    }
    return false;
}
