#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// Keeps the end depth of the run being recorded in its header file while the
// sonde moves. The depth changes at every tick, and each write of the header
// is flushed to the disk: a value goes to the file only when its millimetres
// differ from the ones there, and at most once per interval. After a power
// cut the header on the disk is whole and its end depth at most an interval
// (and a tick) old.
class EndDepthWriter
{
public:
    using Clock = std::chrono::steady_clock;

    explicit EndDepthWriter(std::chrono::milliseconds interval = std::chrono::seconds(1))
        : interval_(interval)
    {
    }

    // A run starts with its header just written: the first end depth waits an
    // interval.
    void Start(const std::string& headerPath, Clock::time_point now);
    // The live depth at a tick: written when it changed and the interval since
    // the last write has run out. Another header file than the last starts
    // afresh with it.
    void Offer(const std::string& headerPath, double depthMetres, Clock::time_point now);

private:
    std::chrono::milliseconds interval_;
    std::string headerPath_;
    std::optional<std::int32_t> writtenMm_;
    Clock::time_point lastWrite_{};
};
