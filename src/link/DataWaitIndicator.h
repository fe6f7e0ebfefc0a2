#pragma once
#include <cstddef>
#include <string>

class LinkStatusBar;

// Watches the receive loop's reads: ten empty reads in a row (three seconds)
// put "Data wait ..." in the status bar, and the first partial read after
// that puts the link state text back. A full read says nothing either way,
// since the logger may still be sending only a backlog.
class DataWaitIndicator
{
public:
    static constexpr int kEmptyReadsBeforeWait = 10;

    explicit DataWaitIndicator(LinkStatusBar* statusBar = nullptr) : statusBar_(statusBar) {}

    // What the loop should do with this read.
    enum class Action
    {
        Skip,     // nothing to process: start the next pass
        WaitIdle, // nothing to process: pause briefly, then the next pass
        Process,  // bytes to hand to the assembler
    };
    // got: bytes read, requested: bytes asked for; linkText is shown again
    // when data flows after a wait.
    Action OnRead(std::size_t got, std::size_t requested, const std::string& linkText);

    bool Showing() const { return showing_; }
    int EmptyReads() const { return emptyReads_; }

private:
    LinkStatusBar* statusBar_;
    int emptyReads_ = 0;
    bool showing_ = false;
};
