#pragma once
#include <cstdint>
#include <functional>
#include <string>

// What the setup pages ask of the main window: a logger command sent by its
// code, the acquisition settings saved, and the displays reset after a
// sampling change, and the scope window's title after a sonde choice. A
// missing service is skipped.
struct PageServices
{
    std::function<void(std::uint8_t code)> sendCommand;
    std::function<void()> saveParameters;
    std::function<void()> resetDisplays;
    std::function<void(const std::string& title)> setScopeTitle;

    void Send(std::uint8_t code) const
    {
        if (sendCommand) {
            sendCommand(code);
        }
    }
    void Save() const
    {
        if (saveParameters) {
            saveParameters();
        }
    }
    void ResetDisplays() const
    {
        if (resetDisplays) {
            resetDisplays();
        }
    }
    void ScopeTitle(const std::string& title) const
    {
        if (setScopeTitle) {
            setScopeTitle(title);
        }
    }
};

// One reader's place in a count of frames: fresh while the count moved on
// since the reader last took it.
class FrameWatch
{
public:
    bool Fresh(std::uint32_t count) const { return count != seen_; }
    void Take(std::uint32_t count) { seen_ = count; }

private:
    std::uint32_t seen_ = 0;
};

// The logger takes commands while it sends frames and powers the sonde.
bool LinkedAndPowered();
