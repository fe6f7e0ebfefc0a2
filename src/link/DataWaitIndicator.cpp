/*
 * Turns each read's byte count into the loop's next action; the empty-read counter and the shown
 * flag carry over from call to call.
 */
#include "link/DataWaitIndicator.h"

#include "app/ZEV.h"
#include "link/LinkStatusBar.h"

DataWaitIndicator::Action DataWaitIndicator::OnRead(std::size_t got, std::size_t requested,
                                                    const std::string& linkText)
{
    if (got == 0) {
        // The counter stops at 10: empty reads 1 to 9 give Skip, the tenth and later ones
        // WaitIdle, even if a full read came in between, since only a partial read clears it.
        if (emptyReads_ < kEmptyReadsBeforeWait) {
            ++emptyReads_;
        }
        if (emptyReads_ < kEmptyReadsBeforeWait) {
            return Action::Skip;
        }
        showing_ = true;
        if (statusBar_ != nullptr && !theApp.link.exitRequested) {
            statusBar_->SetPaneText(1, "Data wait ...");
        }
        return Action::WaitIdle;
    }
    if (got < requested) {
        emptyReads_ = 0;
        if (showing_) {
            showing_ = false;
            if (statusBar_ != nullptr && !theApp.link.exitRequested) {
                statusBar_->SetPaneText(1, linkText);
            }
        }
    }
    return Action::Process;
}
