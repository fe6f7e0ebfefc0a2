#pragma once
#include "ui/base/DialogExt.h"

class CGraphicCounterCtrl;

// The depth magnifier: the panel's depth and speed in large figures, in a
// window of its own whose place survives a restart.
class CBigDepth : public CDialogExt
{
    Q_OBJECT
public:
    static constexpr unsigned kRefreshTimer = 402;

    CBigDepth();
    void ShowMagnifier();
    void StartRefresh();
    void OnCancel() override;
    void Refresh();

    CGraphicCounterCtrl* depthCounter = nullptr;
    CGraphicCounterCtrl* speedCounter = nullptr;

protected:
    bool OnInitDialog() override;
    void OnTimer(unsigned id) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void StorePlacement();

    unsigned refreshTimer_ = 0;
};
