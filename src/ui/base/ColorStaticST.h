#pragma once
#include <QLabel>

#include "platform/DrawingHelpers.h"

class WindowTimers;

// A static text whose text and background colours the program sets, each of
// which can blink between two colours. Both kinds share one timer, which runs
// while either kind blinks.
class CColorStaticST : public QLabel
{
    Q_OBJECT
public:
    static constexpr unsigned kBlinkTimer = 1;

    explicit CColorStaticST(QWidget* parent = nullptr);
    ~CColorStaticST() override;

    // Takes the place of a static built from a dialog template: same parent,
    // id, rectangle, text, alignment and state. The static is deleted.
    bool Attach(QWidget* placeholder);

    // kDefaultColor (0xFFFFFFFF) stands for the system's button colours.
    void SetTextColor(COLORREF color);
    void SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return bkColor_; }
    void SetBlinkTextColors(COLORREF phase0, COLORREF phase1);
    void SetBlinkBkColors(COLORREF phase0, COLORREF phase1);
    // on 1 starts blinking at the speed (0: 2000 ms, 1: 1000 ms, 2: 500 ms,
    // otherwise milliseconds); on 0 stops this kind.
    void StartTextBlink(int on, int speed);
    void StartBkBlink(int on, int speed);

    // The colours the control shows now.
    struct Colours
    {
        COLORREF text;
        COLORREF background;
    };
    Colours CtlColor() const;
    bool IsBlinkTimerRunning() const;
    unsigned BlinkPeriod() const { return blinkPeriod_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnTimer(unsigned id);
    void UpdateBlinkTimer(bool restart, int speed);
    void UpdateIfChanged(const Colours& shown);

    WindowTimers* timers_ = nullptr;
    unsigned blinkPeriod_ = 0;
    COLORREF textColor_;
    COLORREF blinkTextColors_[2];
    int textBlinking_ = 0;
    int textPhase_ = 0;
    COLORREF bkColor_;
    COLORREF blinkBkColors_[2];
    int bkBlinking_ = 0;
    int bkPhase_ = 0;
};
