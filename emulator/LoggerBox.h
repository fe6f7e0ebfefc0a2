#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <random>
#include <vector>

#include "GammaSpectrum.h"
#include "Winch.h"

// One command as received, for the command log.
struct ReceivedCommand
{
    std::vector<std::uint8_t> bytes;
    bool sumGood = false;
    bool applied = false;
};

// The logger box behind the USB chip: it takes the host's commands, keeps the
// settings it echoes, moves the winch and streams status, depth and spectrum
// frames on an emulator-time schedule. Not thread-safe: its owner locks.
class LoggerBox
{
public:
    enum class FrameKind
    {
        Status = 1,
        Depth = 2,
        Spectrum = 3
    };

    LoggerBox();
    void Reset(double now);

    // One write of the host: one or more whole commands.
    void ReceiveWrite(double now, const std::uint8_t* data, std::size_t count);

    // Runs the schedule up to `now`. Frames go to the output queue only when
    // `deliver` is set (the device is open); otherwise they are lost, as on a
    // chip nobody reads.
    void AdvanceTo(double now, bool deliver);
    // Emulator time of the next frame, infinity when none is due.
    double NextFrameTime() const;

    std::size_t Waiting() const { return output.size(); }
    std::size_t Take(std::uint8_t* destination, std::size_t count);
    void DiscardOutput();
    // Frames of a kind (0: any) whose last byte the host has read, intact or
    // damaged by a fault. The extra frame of a foreign length counts as
    // damaged and of no kind.
    std::uint32_t FramesDelivered(int frameKind, bool damaged) const;

    void SetWinchSpeed(double now, double metresPerMinute);
    // Non-zero: the winch takes this speed whenever the sonde is powered and
    // stops when the power goes off, as an operator lowering it would.
    void SetWinchSpeedWhilePowered(double metresPerMinute) { winchSpeedWhilePowered = metresPerMinute; }
    double WinchDepth(double now) const { return winch.DepthMetres(now); }
    void SetEncoderCountsPerCm(double now, double countsPerCm);
    void SetFormation(double potassium, double uranium, double thorium);
    void InjectFault(int fault, int frameKind, int param);
    void ClearFaults() { faults.clear(); }
    void SetIgnoreCommand(std::uint8_t code, bool ignore);
    void SetAlarmBits(std::uint8_t bits) { alarmBits = bits & 0xC0u; }
    void SetFrameStatus(std::uint8_t status) { frameStatus = status; }
    void SetDownholeDataError(bool error) { downholeError = error; }
    void SetStreamPaused(bool paused) { streamPaused = paused; }

    const std::deque<ReceivedCommand>& CommandLog() const { return commandLog; }
    void ClearCommandLog() { commandLog.clear(); }
    int Mode() const { return mode; }

private:
    struct Fault
    {
        int kind;
        int frameKind;
        int param;
    };

    bool Acquiring() const { return mode == 10 || mode == 11 || mode == 12; }
    bool DepthMode() const { return mode == 10 || mode == 11; }
    void Apply(double now, const std::uint8_t* command);
    void StartSchedule(double now);
    void FollowPower(double now);
    void FollowEncoderScale(double now);
    double SpectrumPeriodMs() const;
    double CountsPerStep() const;
    std::int64_t StepIndex(double t) const;
    double NextSpectrumTime() const;

    std::uint8_t StatusByte() const;
    std::int16_t SpeedCount() const;
    std::uint8_t SondeVolts() const;
    std::uint8_t SondeMilliamps();

    void EmitStatus(double t);
    void EmitDepth(double t);
    void EmitSpectrum(double t, unsigned stepsCrossed);
    void Send(FrameKind kind, const std::vector<std::uint8_t>& record);
    void Enqueue(const std::vector<std::uint8_t>& frame, int kind, bool damaged);

    // Settings as the last commands left them.
    std::uint8_t baseBits = 0; // cable type and encoder direction bits of the command base byte
    std::uint16_t echoWord = 0;
    std::uint16_t echoScale = 0;
    std::uint8_t voltageSetting = 0;
    std::uint8_t upGain = 0;
    std::uint8_t downholeDrive = 0;
    std::uint8_t upholeDrive = 0;
    std::uint8_t divisor = 20;
    std::uint8_t traceLength = 1;
    std::uint8_t highVoltage = 0;
    std::uint16_t interval = 1000;
    int mode = 0;

    // Steering.
    std::uint8_t alarmBits = 0;
    std::uint8_t frameStatus = 1;
    bool downholeError = false;
    bool streamPaused = false;
    double encoderOverride = 0.0;
    double winchSpeedWhilePowered = 0.0;
    bool formationFixed = false;
    Formation fixedFormation;
    std::array<bool, 256> ignored{};
    std::deque<Fault> faults;

    // Schedule, in emulator ms.
    double simNow = 0.0;
    double nextStatusAt = 0.0;
    double nextDepthAt = 0.0;
    double lastSpectrumAt = 0.0;
    std::int64_t lastStepIndex = 0;
    bool deliverNow = false;

    Winch winch;
    std::mt19937_64 random;
    std::uint8_t frameCounter = 0;
    std::deque<std::uint8_t> output;
    // Where each queued frame ends, so that a read can tell which it finished.
    struct QueuedFrame
    {
        std::size_t bytesLeft;
        int kind;
        bool damaged;
    };
    std::deque<QueuedFrame> queuedFrames;
    std::array<std::array<std::uint32_t, 2>, 4> delivered{};
    std::deque<ReceivedCommand> commandLog;
};
