/*
 * Turns the host's commands into settings and the passing of emulator time into a stream of framed
 * bytes. ReceiveWrite passes each accepted command to Apply, which changes settings, winch and
 * schedule. AdvanceTo then steps from one due frame to the next; the Emit functions build records,
 * Send wraps them and applies a waiting fault, and Enqueue appends the bytes. Take drains those
 * bytes along with the list of frame ends, so both must change together. The caller supplies the
 * time in ms and should call AdvanceTo before ReceiveWrite, or frames already due would carry the
 * new settings.
 */
#include "LoggerBox.h"

#include <algorithm>
#include <cmath>

#include "EmulatorControl.h"
#include "LoggerCommands.h"
#include "LoggerFrames.h"

namespace {

constexpr double statusPeriodMs = 250.0;
constexpr double depthPeriodMs = 250.0;
// A command is answered by the next frame after this short delay, not at the
// next tick, so that the host's handshakes see the change quickly.
constexpr double answerDelayMs = 20.0;
// Like the chip's receive buffer: what nobody reads is lost beyond this.
constexpr std::size_t outputLimit = 64 * 1024;
constexpr std::size_t commandLogLimit = 65536;
constexpr double infinity = std::numeric_limits<double>::infinity();

// Low byte first: 0x00, 0x02 reads as 512. The caller must make sure that both bytes exist.
std::uint16_t U16At(const std::uint8_t* bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::int32_t I32At(const std::uint8_t* bytes, std::size_t offset)
{
    // Widening to unsigned before the shift keeps a high top byte from being shifted into the sign
    // bit of an int.
    const std::uint32_t value = static_cast<std::uint32_t>(bytes[offset]) |
                                (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
                                (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
                                (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
    return static_cast<std::int32_t>(value);
}

// Converting a double outside the range of an integer type is undefined, so the value is rounded
// and limited first: 40000 becomes 32767 as an int16. NaN and infinities give 0.
template <typename T> T Clamped(double value)
{
    const double low = static_cast<double>(std::numeric_limits<T>::min());
    const double high = static_cast<double>(std::numeric_limits<T>::max());
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<T>(std::clamp(std::round(value), low, high));
}

} // namespace

// The fixed seed makes the same sequence of calls draw the same noise on each run.
LoggerBox::LoggerBox() : random(20140517u)
{
    winch.Reset(80.0);
}

// Everything returns to its built state, including queued bytes, waiting faults, the command log
// and the steering values, so those have to be set again afterwards.
void LoggerBox::Reset(double now)
{
    *this = LoggerBox();
    simNow = now;
    StartSchedule(now);
}

// Each command is logged whether it is applied or not. In a write of 9 bytes, a 6-byte 0x02
// command is taken first; a 0x0A after it needs 5 bytes but finds 3, so those 3 become one refused
// entry. A whole command with a bad sum is skipped by its own length, and the one after it is
// still read.
void LoggerBox::ReceiveWrite(double now, const std::uint8_t* data, std::size_t count)
{
    std::size_t pos = 0;
    while (pos < count) {
        ReceivedCommand received;
        const std::size_t length = LoggerCommandLength(data[pos]);
        const bool whole = length > 0 && pos + length <= count;
        // An unknown code or a cut command leaves no way to find the next one
        // in this write: the rest is logged as one refused entry.
        const std::size_t taken = whole ? length : count - pos;
        received.bytes.assign(data + pos, data + pos + taken);
        received.sumGood = LoggerCommandSumGood(data + pos, taken);
        received.applied = whole && received.sumGood && !ignored[data[pos]];
        if (received.applied) {
            Apply(now, data + pos);
        }
        if (commandLog.size() >= commandLogLimit) {
            commandLog.pop_front();
        }
        commandLog.push_back(std::move(received));
        pos += taken;
    }
}

// The offsets are read unchecked: ReceiveWrite calls this only for a whole command with a good
// sum.
void LoggerBox::Apply(double now, const std::uint8_t* c)
{
    switch (c[0]) {
    case 0x00:
        // The mode must be 0 before FollowPower runs, because that is what tells it the sonde is
        // off.
        baseBits = c[1] & 0x30u;
        mode = 0;
        StartSchedule(now);
        FollowPower(now);
        break;
    case 0x01: {
        // Compared before echoScale is overwritten below, or a change could not be seen.
        const bool newScale = U16At(c, 4) != echoScale;
        baseBits = c[1] & 0x30u;
        echoWord = U16At(c, 2);
        echoScale = U16At(c, 4);
        voltageSetting = c[6];
        FollowEncoderScale(now);
        // Steps are counted in the new unit from here; a repeated command
        // loses no step crossed since the last spectrum.
        if (newScale) {
            lastStepIndex = StepIndex(now);
        }
        break;
    }
    case 0x02:
        // The preset makes the counter jump without travel. Taking the index again keeps the jump
        // from being reported as depth steps.
        winch.Preset(now, I32At(c, 1));
        lastStepIndex = StepIndex(now);
        break;
    case 0x03:
        upGain = c[1];
        downholeDrive = c[2];
        break;
    case 0x08: {
        const int wanted = c[1] & 0x0F;
        // An unknown mode number leaves the running mode alone, while the other settings of the
        // command still take effect.
        const bool known = wanted == 10 || wanted == 11 || wanted == 12;
        // Only a change of mode restarts the schedule. Repeating the command during a run neither
        // delays the next frame nor shortens the count time.
        const bool restart = known && wanted != mode;
        const bool newInterval = U16At(c, 2) != interval;
        baseBits = c[1] & 0x30u;
        interval = U16At(c, 2);
        voltageSetting = c[4];
        upGain = c[5];
        downholeDrive = c[6];
        highVoltage = c[10];
        divisor = c[11];
        upholeDrive = c[12];
        traceLength = c[13] & 3u;
        if (known) {
            mode = wanted;
        }
        FollowPower(now);
        if (restart) {
            StartSchedule(now);
        } else if (newInterval) {
            // The old index was counted in steps of another size. At counter 1000, steps of 100
            // give index 10 and steps of 200 give 5, which would look like five steps crossed. The
            // count time runs on.
            lastStepIndex = StepIndex(now);
        }
        break;
    }
    case 0x09:
        highVoltage = c[4];
        break;
    case 0x0A:
        divisor = c[1];
        upholeDrive = c[2];
        traceLength = c[3] & 3u;
        break;
    default:
        break;
    }
}

// The count time and the current depth step start here as well, so the first spectrum holds
// nothing from before the restart.
void LoggerBox::StartSchedule(double now)
{
    nextStatusAt = now + answerDelayMs;
    nextDepthAt = now + answerDelayMs;
    lastSpectrumAt = now;
    lastStepIndex = StepIndex(now);
}

// Must run after the mode is set. With a speed of 0 it leaves the winch alone, so a speed given
// through SetWinchSpeed lasts through power changes.
void LoggerBox::FollowPower(double now)
{
    if (winchSpeedWhilePowered != 0.0) {
        winch.SetSpeed(now, Acquiring() ? winchSpeedWhilePowered : 0.0);
    }
}

// The override wins over the host's scale, which is in 1/256 counts per cm: 512 means 2 counts per
// cm. With neither, the winch keeps the scale it has.
void LoggerBox::FollowEncoderScale(double now)
{
    if (encoderOverride > 0.0) {
        winch.SetCountsPerCm(now, encoderOverride);
    } else if (echoScale > 0) {
        winch.SetCountsPerCm(now, echoScale / 256.0);
    }
}

void LoggerBox::SetEncoderCountsPerCm(double now, double countsPerCm)
{
    // Zero, negative and non-finite values remove the override and hand the scale back to the
    // host's setting.
    encoderOverride = std::isfinite(countsPerCm) && countsPerCm > 0.0 ? countsPerCm : 0.0;
    FollowEncoderScale(now);
    lastStepIndex = StepIndex(now);
}

void LoggerBox::SetWinchSpeed(double now, double metresPerMinute)
{
    winch.SetSpeed(now, metresPerMinute);
}

// A negative potassium value switches back to the layered beds. Negative uranium or thorium just
// counts as 0.
void LoggerBox::SetFormation(double potassium, double uranium, double thorium)
{
    formationFixed = potassium >= 0.0;
    fixedFormation = {std::max(0.0, potassium), std::max(0.0, uranium), std::max(0.0, thorium)};
}

// Faults wait in order, and each is used up by the first frame that matches it in Send. Unknown
// fault or frame numbers are dropped silently.
void LoggerBox::InjectFault(int fault, int frameKind, int param)
{
    if (fault < EMU_FAULT_CUT || fault > EMU_FAULT_NO_HEADER) {
        return;
    }
    if (frameKind < EMU_FRAME_ANY || frameKind > EMU_FRAME_SPECTRUM) {
        return;
    }
    faults.push_back({fault, frameKind, param});
}

void LoggerBox::SetIgnoreCommand(std::uint8_t code, bool ignore)
{
    ignored[code] = ignore;
}

// Time the uplink needs for one spectrum frame at the divisor in use: the
// logger cannot send spectra faster than this.
double LoggerBox::SpectrumPeriodMs() const
{
    const double frameBytes = traceLength == 1 ? 525.0 : traceLength == 2 ? 1037.0 : 13.0;
    // A divisor of 0 is taken as 20. That gives 3125 bytes per second, so a 525-byte frame needs
    // 168 ms, and 184 ms with the fixed 16 ms.
    const double bytesPerSecond = 625000.0 / (divisor > 0 ? divisor : 20) / 10.0;
    return frameBytes / bytesPerSecond * 1000.0 + 16.0;
}

// Encoder counts between two depth samples as the logger sees them: the
// interval in cm times the scale it was given. A host that halves the scale
// doubles the interval, so the step on the wheel stays the same.
double LoggerBox::CountsPerStep() const
{
    const double countsPerCm = echoScale > 0 ? echoScale / 256.0 : winch.CountsPerCm();
    // An interval of 10 at scale 512 gives 20 counts. The lower limit of one count keeps StepIndex
    // from dividing by zero when the interval is 0.
    return std::max(1.0, static_cast<double>(interval) * countsPerCm);
}

// Rounding down keeps the step just below zero as long as the others: with 20 counts per step,
// counter -1 is in step -1, not 0.
std::int64_t LoggerBox::StepIndex(double t) const
{
    return static_cast<std::int64_t>(std::floor(winch.Counter(t) / CountsPerStep()));
}

double LoggerBox::NextSpectrumTime() const
{
    if (!Acquiring()) {
        return infinity;
    }
    const double earliest = lastSpectrumAt + SpectrumPeriodMs();
    // In this mode the interval is a time in ms, stretched to the uplink time when it is shorter.
    if (mode == 12) {
        return lastSpectrumAt + std::max<double>(interval, SpectrumPeriodMs());
    }
    const double from = std::max(earliest, simNow);
    // A boundary was already crossed while the uplink was still busy, so the spectrum is due at
    // once.
    if (StepIndex(from) != lastStepIndex) {
        return from;
    }
    const double speed = winch.SpeedMetresPerMinute();
    if (speed == 0.0) {
        return infinity;
    }
    // With 20 counts per step and index 5, going down ends the step at 120 and going up ends it at
    // 100. Count 100 itself still belongs to step 5, so going up must pass it.
    const double boundary =
        static_cast<double>(speed > 0.0 ? lastStepIndex + 1 : lastStepIndex) * CountsPerStep();
    const double when = winch.TimeOfCounter(from, boundary);
    if (when < 0.0) {
        return infinity;
    }
    // Just past the boundary, so that rounding cannot leave the index unchanged.
    return when + 1e-3;
}

// Status frames come only while the sonde is off; depth and spectrum frames replace them while it
// is on.
double LoggerBox::NextFrameTime() const
{
    if (!Acquiring()) {
        return nextStatusAt;
    }
    return std::min(nextDepthAt, NextSpectrumTime());
}

// Each frame is built for its own due time, not for the time of the call, so a late call catches
// up frame by frame. Without delivery the schedule and the step index still move on, and no
// backlog appears when the device opens.
void LoggerBox::AdvanceTo(double now, bool deliver)
{
    deliverNow = deliver && !streamPaused;
    while (true) {
        const double next = NextFrameTime();
        if (!(next <= now)) {
            break;
        }
        simNow = std::max(simNow, next);
        if (!Acquiring()) {
            EmitStatus(simNow);
            // Counted from the due time, so the 250 ms beat does not drift.
            nextStatusAt = next + statusPeriodMs;
            continue;
        }
        // When both are due together the spectrum goes first, and the depth frame follows on the
        // next pass.
        if (NextSpectrumTime() <= nextDepthAt) {
            const std::int64_t index = StepIndex(simNow);
            const std::int64_t moved = index > lastStepIndex ? index - lastStepIndex : lastStepIndex - index;
            // The frame reports the steps passed over beyond the expected one: three steps crossed
            // send 2. It must fit one byte, hence the limit of 255.
            EmitSpectrum(
                simNow, DepthMode() ? static_cast<unsigned>(std::clamp<std::int64_t>(moved - 1, 0, 255)) : 0);
            // Moved on even if EmitSpectrum dropped the frame, otherwise the same spectrum would
            // stay due and the loop would not end.
            lastSpectrumAt = simNow;
            lastStepIndex = index;
        } else {
            EmitDepth(simNow);
            nextDepthAt = next + depthPeriodMs;
        }
    }
    simNow = std::max(simNow, now);
}

// The destination must have room for count bytes. A read may end inside a frame: with frames of 25
// and 30 bytes, a read of 40 finishes the first and leaves 15 bytes of the second, which counts as
// delivered only once those are read.
std::size_t LoggerBox::Take(std::uint8_t* destination, std::size_t count)
{
    const std::size_t taken = std::min(count, output.size());
    std::copy_n(output.begin(), taken, destination);
    output.erase(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(taken));
    std::size_t left = taken;
    while (left > 0 && !queuedFrames.empty()) {
        QueuedFrame& front = queuedFrames.front();
        const std::size_t part = std::min(left, front.bytesLeft);
        front.bytesLeft -= part;
        left -= part;
        if (front.bytesLeft == 0) {
            ++delivered[static_cast<std::size_t>(front.kind)][front.damaged ? 1 : 0];
            queuedFrames.pop_front();
        }
    }
    return taken;
}

std::uint8_t LoggerBox::StatusByte() const
{
    // Mode, base and alarm bits are masked where they are set or used, so they fill bits 0-3, 4-5
    // and 6-7 without overlapping.
    return static_cast<std::uint8_t>((mode & 0x0F) | baseBits | alarmBits);
}

// The host turns the count back into m/min with 2 x (wheel mm / pulses) / 100,
// that is 80 / (counts per cm) / 100 per count.
std::int16_t LoggerBox::SpeedCount() const
{
    // At 10 m/min and 2 counts per cm this gives 25, which the host turns back into 25 x 80 / 2 /
    // 100 = 10.
    return Clamped<std::int16_t>(winch.SpeedMetresPerMinute() * 1.25 * winch.CountsPerCm());
}

std::uint8_t LoggerBox::SondeVolts() const
{
    return Acquiring() ? voltageSetting : 0;
}

std::uint8_t LoggerBox::SondeMilliamps()
{
    if (!Acquiring()) {
        return 0;
    }
    // Gives 38 to 42. The draw comes from the same generator as the channel counts, so an added or
    // removed call changes the spectra that follow.
    return static_cast<std::uint8_t>(38 + random() % 5);
}

void LoggerBox::EmitStatus(double t)
{
    if (!deliverNow) {
        return;
    }
    StatusRecordFields f;
    f.status = StatusByte();
    f.echoWord = echoWord;
    f.echoScale = echoScale;
    f.voltageSetting = voltageSetting;
    f.upGain = upGain;
    f.downholeDrive = downholeDrive;
    f.interval = interval;
    f.depthCounter = winch.CounterValue(t);
    f.speedCount = SpeedCount();
    f.sondeVolts = SondeVolts();
    f.sondeMilliamps = SondeMilliamps();
    Send(FrameKind::Status, BuildStatusRecord(f));
}

void LoggerBox::EmitDepth(double t)
{
    if (!deliverNow) {
        return;
    }
    DepthRecordFields f;
    f.status = StatusByte();
    f.upGain = upGain;
    f.downholeDrive = downholeDrive;
    f.interval = interval;
    f.depthCounter = winch.CounterValue(t);
    f.speedCount = SpeedCount();
    f.sondeVolts = SondeVolts();
    f.sondeMilliamps = SondeMilliamps();
    f.frameStatus = frameStatus;
    Send(FrameKind::Depth, BuildDepthRecord(f));
}

void LoggerBox::EmitSpectrum(double t, unsigned stepsCrossed)
{
    // A spectrum that could not be queued is not worth synthesising.
    if (!deliverNow ||
        output.size() + envelopeHeaderSize + 27 + SpectrumBlockBytes(traceLength) + 1 > outputLimit) {
        return;
    }
    // At least 1 ms, because the count rate below divides by it, and at most what the 16-bit field
    // can hold.
    const double countTime = std::clamp(std::round(t - lastSpectrumAt), 1.0, 65535.0);
    const double depth = winch.DepthMetres(t);
    std::vector<std::uint8_t> block;
    std::uint32_t total = 0;
    const int channels = SpectrumChannels(traceLength);
    if (channels > 0) {
        const Formation formation = formationFixed ? fixedFormation : LayeredFormationAt(depth);
        const std::vector<double> rates =
            ExpectedChannelRates(formation, channels, LoggerKeVPerChannel(channels), kLoggerScaleStartKeV);
        const std::vector<std::uint32_t> counts = SampleChannelCounts(rates, countTime, random);
        for (std::uint32_t count : counts) {
            total += count;
        }
        // About 20 degrees at the surface, warming by 3 degrees per 100 m; the
        // byte counts quarter degrees.
        const double celsius = 20.0 + 0.03 * std::max(0.0, depth);
        // At 100 m this is 23 degrees, sent as 92.
        const auto temperature =
            static_cast<std::uint8_t>(std::clamp(std::round(celsius / 0.25), 0.0, 255.0));
        block = BuildSpectrumBlock(traceLength, static_cast<std::uint16_t>(countTime), total, temperature,
                                   counts);
    }
    SpectrumRecordFields f;
    f.status = StatusByte();
    f.upGain = upGain;
    f.downholeDrive = downholeDrive;
    // In the depth modes the field is shared: interval 10 with 2 extra steps is sent as 0x020A. In
    // the timed mode it holds the whole interval.
    f.intervalOrSteps =
        DepthMode() ? static_cast<std::uint16_t>((interval & 0xFFu) | (stepsCrossed << 8)) : interval;
    f.depthCounter = winch.CounterValue(t);
    f.speedCount = SpeedCount();
    f.sondeVolts = SondeVolts();
    f.sondeMilliamps = SondeMilliamps();
    f.nGamma = Clamped<std::uint16_t>(total * 1000.0 / countTime);
    f.highVoltage = highVoltage;
    // The top bit carries the error flag, which leaves seven bits for the divisor.
    f.divisorByte = static_cast<std::uint8_t>((divisor & 0x7Fu) | (downholeError ? 0x80u : 0u));
    f.upholeDrive = upholeDrive;
    f.spectrumMode = traceLength;
    f.block = std::move(block);
    f.frameStatus = frameStatus;
    Send(FrameKind::Spectrum, BuildSpectrumRecord(f));
}

// At most one waiting fault is applied to a frame. The frame counter moves on even when Enqueue
// has no room, so the host sees a gap in the numbers.
void LoggerBox::Send(FrameKind kind, const std::vector<std::uint8_t>& record)
{
    auto fault = std::find_if(faults.begin(), faults.end(), [kind](const Fault& f) {
        return f.frameKind == EMU_FRAME_ANY || f.frameKind == static_cast<int>(kind);
    });
    if (fault == faults.end()) {
        Enqueue(WrapFrame(frameCounter++, record), static_cast<int>(kind), false);
        return;
    }
    // Copied first, since erasing the entry makes the iterator invalid.
    const Fault applied = *fault;
    faults.erase(fault);

    if (applied.kind == EMU_FAULT_FOREIGN_LENGTH) {
        // The limit of 65000 keeps the whole frame within the 16-bit length field. The real record
        // follows undamaged.
        const int length = applied.param > 0 ? std::min(applied.param, 65000) : 30;
        Enqueue(WrapFrame(frameCounter++, BuildForeignRecord(static_cast<std::size_t>(length))),
                EMU_FRAME_ANY, true);
        Enqueue(WrapFrame(frameCounter++, record), static_cast<int>(kind), false);
        return;
    }
    std::vector<std::uint8_t> changed = record;
    if (applied.kind == EMU_FAULT_BAD_SUM && changed.size() >= 2) {
        const std::size_t at = changed.size() - 2;
        PutU16At(changed, at, (changed[at] | (changed[at + 1] << 8)) + 1u);
    }
    // The faults below change the finished frame, so its length field still gives the full size.
    std::vector<std::uint8_t> frame = WrapFrame(frameCounter++, changed);
    if (applied.kind == EMU_FAULT_BAD_END) {
        frame.back() = 0x98;
    }
    if (applied.kind == EMU_FAULT_CUT) {
        // Without a positive parameter half of the frame is kept. A parameter beyond the end cuts
        // nothing, yet the frame still counts as damaged.
        const std::size_t keep =
            applied.param > 0 ? static_cast<std::size_t>(applied.param) : frame.size() / 2;
        frame.resize(std::min(keep, frame.size()));
    }
    if (applied.kind == EMU_FAULT_NO_HEADER) {
        frame.erase(frame.begin(), frame.begin() + envelopeHeaderSize);
    }
    Enqueue(frame, static_cast<int>(kind), true);
}

// Both go together, or Take would charge later bytes to frames that are gone.
void LoggerBox::DiscardOutput()
{
    output.clear();
    queuedFrames.clear();
}

std::uint32_t LoggerBox::FramesDelivered(int frameKind, bool damaged) const
{
    if (frameKind < EMU_FRAME_ANY || frameKind > EMU_FRAME_SPECTRUM) {
        return 0;
    }
    const std::size_t column = damaged ? 1 : 0;
    if (frameKind != EMU_FRAME_ANY) {
        return delivered[static_cast<std::size_t>(frameKind)][column];
    }
    // Row 0 holds the frames of foreign length, so they appear in this total but under no single
    // kind.
    std::uint32_t total = 0;
    for (const auto& kind : delivered) {
        total += kind[column];
    }
    return total;
}

// A frame goes in whole or not at all, so a full queue never cuts one short. An empty frame is
// refused because Take would count it as delivered without a byte read.
void LoggerBox::Enqueue(const std::vector<std::uint8_t>& frame, int kind, bool damaged)
{
    if (frame.empty() || output.size() + frame.size() > outputLimit) {
        return;
    }
    output.insert(output.end(), frame.begin(), frame.end());
    queuedFrames.push_back({frame.size(), kind, damaged});
}
