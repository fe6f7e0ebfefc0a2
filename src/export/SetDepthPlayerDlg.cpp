#include "export/SetDepthPlayerDlg.h"

#include <QKeyEvent>

#include "platform/MessageBox.h"
#include "resources/SetDepthPlayerIds.h"

using namespace SetDepthPlayerId;

namespace {
constexpr int kEndedWithAll = -1;
}

CPSetDepthPlayer::CPSetDepthPlayer(const Seg2DepthSpan& span, QWidget* parent)
    : CDialogExt(kSetDepthPlayerTemplateId, parent), span_(span)
{
}

bool CPSetDepthPlayer::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    const Seg2RangeProposal proposal = ProposeSeg2Range(span_);
    ShowDepth(StartDepth, proposal.start);
    SetDlgItemText(Infos, proposal.info);
    SetDlgItemText(Alert, proposal.alert);
    ShowDepth(EndDepth, proposal.end);
    return true;
}

void CPSetDepthPlayer::ShowDepth(int id, double depth)
{
    SetDlgItemDouble(id, depth, 3, false);
}

void CPSetDepthPlayer::OnOK()
{
    double start = 0.0;
    double end = 0.0;
    // A refused entry has been answered by the number reader already.
    if (!GetDlgItemDouble(StartDepth, &start) || !GetDlgItemDouble(EndDepth, &end)) {
        return;
    }
    const Seg2RangeAnswer answer = CheckSeg2Range(span_, start, end);
    if (answer.selection) {
        selection_ = answer.selection;
        EndDialog(0);
        return;
    }
    if (!answer.message.empty()) {
        AfxMessageBox(answer.message);
    }
    if (answer.start) {
        ShowDepth(StartDepth, *answer.start);
    }
    if (answer.end) {
        ShowDepth(EndDepth, *answer.end);
    }
    if (!answer.alert.empty()) {
        SetDlgItemText(Alert, answer.alert);
    }
}

void CPSetDepthPlayer::OnCommand(int id, std::intptr_t value)
{
    // "All" is the template's cancel button; it alone chooses the whole run.
    if (id == All) {
        allChosen_ = true;
        EndDialog(kEndedWithAll);
        return;
    }
    CDialogExt::OnCommand(id, value);
}

// Escape and the close box reach the window with the cancel button's id,
// which here is "All": they are told apart before that.
void CPSetDepthPlayer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        OnCancel();
        return;
    }
    CDialogExt::keyPressEvent(event);
}

void CPSetDepthPlayer::OnClose()
{
    OnCancel();
}

void CPSetDepthPlayer::OnCancel()
{
    allChosen_ = false;
    EndDialog(kEndedWithAll);
}
