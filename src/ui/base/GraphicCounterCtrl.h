#pragma once
#include <QFrame>
#include <QImage>
#include <functional>
#include <optional>
#include <string>

#include "platform/Controls.h"
#include "platform/DrawingHelpers.h"
#include "platform/WindowHandles.h"

class CDialog;
class WindowTimers;

// A sunken child window that shows one short text, usually a number, in a
// bold font scaled to its height, in colours that can blink. Values only
// replace the text: one pending redraw draws the latest, off screen, and
// painting copies the picture.
class CGraphicCounterCtrl : public QFrame
{
    Q_OBJECT
public:
    static constexpr unsigned kRedrawTimer = 1000;
    static constexpr unsigned kBlinkTimer = 1001;
    static constexpr int kAlignRight = 5;
    static constexpr int kAlignCentre = 6;
    static constexpr int kAlignLeft = 7;
    static constexpr double kSmallFont = -999.0;

    CGraphicCounterCtrl();
    ~CGraphicCounterCtrl() override;

    // Creates the window over `rect` of `parent` (a dialog's client area when a
    // dialog is given) and draws once.
    virtual bool Create(unsigned style, const QRect& rect, QWidget* parent, int id);
    // The same in place of the placeholder `placeholderId` of `owner`, whose
    // rectangle, id and place the counter takes (DrawnControl.h).
    bool CreateOver(CDialog& owner, int placeholderId, unsigned style = WS_CHILD | WS_VISIBLE);

    void SetBkColor(COLORREF color) { bkColor_ = color; }
    void SetTextColor(COLORREF color) { textColor_ = color; }
    void SetBlinkBkColor(COLORREF color) { blinkBkColor_ = color; }
    void SetBlinkTextColor(COLORREF color) { blinkTextColor_ = color; }
    void SetAlign(int code) { alignment_ = code; }
    void SetSizePreset(int preset);

    // The text setters drop values while the window is not visible. These and
    // the blink calls may come from a worker thread: they are then handed to
    // the GUI thread and take effect there, in order.
    void SetValue(int value);
    void SetValue(double value, const std::string& format);
    void SetText(const std::string& text);

    void StartBlink(int mode);
    void StopBlink();
    void ScheduleRedraw();
    void RedrawSoon();

    // Draws the picture now (the timers do this).
    void Draw();

    const std::string& Text() const { return text_; }
    COLORREF TextColor() const { return textColor_; }
    int Alignment() const { return alignment_; }
    double WidthFactor() const { return widthFactor_; }
    bool IsBlinking() const { return blinking_; }
    bool IsBlinkPhase() const { return blinkPhase_; }
    unsigned BlinkPeriod() const { return blinkPeriod_; }
    bool IsRedrawPending() const { return redrawTimer_ != 0; }
    int DrawCount() const { return drawCount_; }
    // The font and text position of the last draw, in client pixels.
    const QFont& LastFont() const { return font_; }
    int LastCharWidth() const { return charWidth_; }
    int LastTextY() const { return textY_; }
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Everything the picture is made of: a draw with the same as the last
    // one would paint the same pixels again.
    struct Look
    {
        std::string text;
        COLORREF background = 0;
        COLORREF foreground = 0;
        double widthFactor = 0;
        int alignment = 0;
        bool operator==(const Look&) const = default;
    };
    Look CurrentLook() const;
    // True when the picture does not show the current look.
    bool Stale() const;
    void FitFont(int height, int width, int weight);

    void OnTimer(unsigned id);
    // True when the call was queued for the GUI thread instead of run here.
    bool HandOver(std::function<void()> call);

    HWND handle_ = 0; // a worker's values reach the counter through it
    WindowTimers* timers_ = nullptr;
    unsigned redrawTimer_ = 0;
    unsigned blinkTimer_ = 0;
    unsigned blinkPeriod_ = 1000;
    unsigned redrawDelay_ = 200;
    int alignment_ = kAlignRight;
    double widthFactor_ = 1.0;
    bool blinking_ = false;
    bool blinkPhase_ = false;
    std::string text_;
    QImage picture_;
    COLORREF bkColor_ = 0;
    COLORREF textColor_ = 0x0000FFFF;
    COLORREF blinkTextColor_ = 0x0000FFFF;
    COLORREF blinkBkColor_ = 0;
    QFont font_;
    int fontHeight_ = 0;
    int fontWidth_ = 0;
    int fontWeight_ = 0;
    std::optional<Look> drawn_; // none until the picture holds a draw
    int charWidth_ = 0;
    int textY_ = 0;
    int drawCount_ = 0;
};
