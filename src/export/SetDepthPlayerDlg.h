#pragma once
#include <optional>

#include "export/Seg2DepthRange.h"
#include "ui/base/DialogExt.h"

// The SEG-2 export's depth-range dialog: "Set" ends it with 0 and the
// chosen traces; "All" ends it with -1 for the whole run. Escape and the
// close box give -1 too; the export flow takes that as a cancel.
class CPSetDepthPlayer : public CDialogExt
{
    Q_OBJECT
public:
    explicit CPSetDepthPlayer(const Seg2DepthSpan& span, QWidget* parent = nullptr);

    // The traces chosen with "Set"; empty otherwise.
    const std::optional<Seg2Selection>& Selection() const { return selection_; }
    // Whether the dialog ended on "All" rather than on Escape or the close box.
    bool AllChosen() const { return allChosen_; }

    void OnOK() override;
    void OnCancel() override;
    void OnCommand(int id, std::intptr_t value) override;

protected:
    bool OnInitDialog() override;
    void OnClose() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowDepth(int id, double depth);

    Seg2DepthSpan span_;
    std::optional<Seg2Selection> selection_;
    bool allChosen_ = false;
};
