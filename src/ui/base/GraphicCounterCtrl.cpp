/*
 * Keeps one short text drawn in an off-screen image and copies that image to the window on each
 * paint. A text setter replaces the text and, when the look differs from the one last drawn, arms
 * a one-shot timer, so that a burst of values costs a single drawing. Blinking runs on a second
 * one-shot timer that flips the colour pair, draws and arms itself again. Text and blink calls
 * from another thread are first posted to the widget's own thread. Colour, alignment and size
 * setters just store their value, which the next draw picks up.
 */
#include "ui/base/GraphicCounterCtrl.h"

#include <QPainter>
#include <QResizeEvent>
#include <QThread>
#include <cmath>

#include "platform/Controls.h"
#include "platform/DrawnControl.h"
#include "platform/TextCodec.h"
#include "platform/WindowTimers.h"
#include "settings/NumberText.h"
#include "ui/base/BlinkPeriod.h"

namespace {

constexpr std::size_t kMaxText = 255;
constexpr const char* kFace = "Arial";

} // namespace

CGraphicCounterCtrl::CGraphicCounterCtrl() : handle_(RegisterHandle(this))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    // Qt no longer erases the widget before a paint, so paintEvent has to cover the whole client
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    timers_ = new WindowTimers(this, [this](unsigned id) { OnTimer(id); });
}

CGraphicCounterCtrl::~CGraphicCounterCtrl() = default;

bool CGraphicCounterCtrl::Create(unsigned style, const QRect& rect, QWidget* parent, int id)
{
    if (!AdoptDrawnControl(this, parent, id, rect)) {
        return false;
    }
    // isVisible() is also false while a parent is still hidden. Draw() then does nothing, and the
    // first picture comes with a later draw.
    setVisible((style & WS_VISIBLE) != 0);
    Draw();
    return true;
}

bool CGraphicCounterCtrl::CreateOver(CDialog& owner, int placeholderId, unsigned style)
{
    if (!ReplaceTemplateControl(owner, placeholderId, this)) {
        return false;
    }
    setVisible((style & WS_VISIBLE) != 0);
    Draw();
    return true;
}

// The factor scales a third of the font height. A client 30 pixels high gives a font height of 36
// and a third of 12, so preset 1 makes characters 9 wide and preset 3 makes them 16 wide. Preset 2
// and unknown presets give 1.0.
void CGraphicCounterCtrl::SetSizePreset(int preset)
{
    switch (preset) {
    case 0:
        // A marker and not a factor: Draw() compares for exactly this value and then uses a fixed
        // font of 14 by 5.
        widthFactor_ = kSmallFont;
        break;
    case 1:
        widthFactor_ = 0.8;
        break;
    case 3:
        widthFactor_ = 1.4;
        break;
    case 4:
        widthFactor_ = 2.0;
        break;
    default:
        widthFactor_ = 1.0;
        break;
    }
}

// The queued lambda calls the same setter again. On the widget's thread the test below ends the
// hand-over, so the body runs once. A caller that gets true must return at once, and its lambda
// must capture arguments by value because the worker has moved on by then.
bool CGraphicCounterCtrl::HandOver(std::function<void()> call)
{
    if (QThread::currentThread() == thread()) {
        return false;
    }
    PostToWindow(handle_, std::move(call));
    return true;
}

void CGraphicCounterCtrl::SetValue(int value)
{
    if (HandOver([this, value] { SetValue(value); })) {
        return;
    }
    if (!isVisible()) {
        return;
    }
    text_ = std::to_string(value);
    if (Stale()) {
        ScheduleRedraw();
    }
}

void CGraphicCounterCtrl::SetValue(double value, const std::string& format)
{
    if (HandOver([this, value, format] { SetValue(value, format); })) {
        return;
    }
    if (!isVisible()) {
        return;
    }
    // NaN and infinities are formatted as 0.
    text_ = FormatWithFixedFormat(std::isfinite(value) ? value : 0.0, format).substr(0, kMaxText);
    // If 5 is drawn and 6 then 5 arrive within one delay, the timer armed by 6 stays pending, and
    // Draw() finds nothing to paint when it fires.
    if (Stale()) {
        ScheduleRedraw();
    }
}

void CGraphicCounterCtrl::SetText(const std::string& text)
{
    if (HandOver([this, text] { SetText(text); })) {
        return;
    }
    if (!isVisible()) {
        return;
    }
    text_ = text.substr(0, kMaxText);
    if (Stale()) {
        ScheduleRedraw();
    }
}

void CGraphicCounterCtrl::StartBlink(int mode)
{
    if (HandOver([this, mode] { StartBlink(mode); })) {
        return;
    }
    // A restart drops the pending timer before its id is overwritten; otherwise two blink timers
    // could run side by side.
    if (blinkTimer_ != 0) {
        timers_->Kill(blinkTimer_);
    }
    blinking_ = true;
    // Blinking starts in the normal colours, so the first change comes one full period later.
    blinkPhase_ = false;
    blinkPeriod_ = BlinkPeriodOf(mode);
    blinkTimer_ = timers_->Set(kBlinkTimer, blinkPeriod_, TimerMode::OneShot);
}

void CGraphicCounterCtrl::StopBlink()
{
    if (HandOver([this] { StopBlink(); })) {
        return;
    }
    if (blinkTimer_ != 0) {
        timers_->Kill(blinkTimer_);
        blinkTimer_ = 0;
    }
    blinking_ = false;
    blinkPhase_ = false;
}

// A pending timer is not restarted, so a steady stream of values cannot keep putting the drawing
// off.
void CGraphicCounterCtrl::ScheduleRedraw()
{
    if (redrawTimer_ == 0) {
        redrawTimer_ = timers_->Set(kRedrawTimer, redrawDelay_, TimerMode::OneShot);
    }
}

// Shares its timer with ScheduleRedraw(): if a redraw is already pending, that one keeps its
// longer delay.
void CGraphicCounterCtrl::RedrawSoon()
{
    if (redrawTimer_ == 0) {
        redrawTimer_ = timers_->Set(kRedrawTimer, 20, TimerMode::OneShot);
    }
}

void CGraphicCounterCtrl::OnTimer(unsigned id)
{
    if (id == kRedrawTimer) {
        // The one-shot timer is spent; clearing its id lets the next changed value arm a new one.
        redrawTimer_ = 0;
        Draw();
    } else if (id == kBlinkTimer) {
        blinkTimer_ = 0;
        if (blinking_) {
            blinkPhase_ = !blinkPhase_;
            Draw();
            blinkTimer_ = timers_->Set(kBlinkTimer, blinkPeriod_, TimerMode::OneShot);
        }
    }
}

// Anything new that affects the pixels must be added here, or Stale() will miss the change. The
// size is not part of it, as resizeEvent resets drawn_ instead.
CGraphicCounterCtrl::Look CGraphicCounterCtrl::CurrentLook() const
{
    return Look{text_, blinkPhase_ ? blinkBkColor_ : bkColor_, blinkPhase_ ? blinkTextColor_ : textColor_,
                widthFactor_, alignment_};
}

bool CGraphicCounterCtrl::Stale() const
{
    return !drawn_ || !(*drawn_ == CurrentLook());
}

void CGraphicCounterCtrl::FitFont(int height, int width, int weight)
{
    // Fitting a font to a height measures it several times: done again only
    // when the counter's size or preset asks for another one.
    if (height == fontHeight_ && width == fontWidth_ && weight == fontWeight_) {
        return;
    }
    font_ = MakeFont(kFace, height, width, weight);
    fontHeight_ = height;
    fontWidth_ = width;
    fontWeight_ = weight;
}

void CGraphicCounterCtrl::Draw()
{
    // Only the counter's own visibility counts: a minimised main window keeps
    // taking values, and drawing them keeps its picture current for when it
    // comes back.
    if (!isVisible()) {
        return;
    }
    // An unknown code is replaced before the look is taken, so drawn_ records the alignment really
    // used.
    if (alignment_ != kAlignRight && alignment_ != kAlignCentre && alignment_ != kAlignLeft) {
        alignment_ = kAlignRight;
    }
    // A redraw that would show what the picture shows paints nothing.
    if (!picture_.isNull() && !Stale()) {
        return;
    }
    const QRect client = contentsRect();
    if (picture_.isNull()) {
        picture_ = MakeImage32(client.width(), client.height());
    }
    const Look look = CurrentLook();
    const COLORREF background = look.background;
    const COLORREF foreground = look.foreground;
    picture_.fill(PixelFromRef(background));

    const int clientHeight = client.height();
    int verticalOffset = 0;
    if (widthFactor_ == kSmallFont) {
        FitFont(14, 5, 400);
        charWidth_ = 5;
        verticalOffset = (14 - clientHeight) / 2;
    } else {
        const int fontHeight = static_cast<int>(clientHeight * 1.2);
        const int third = fontHeight / 3;
        const int width = static_cast<int>(third * widthFactor_);
        FitFont(fontHeight, width, 700);
        charWidth_ = width;
        // Centres the line on the client height. For a client of 30 the font is 36 high, the
        // offset 3 and the text starts at -3, overhanging equally at top and bottom. In the small
        // font a client of 20 gives -3, so the text starts at 3.
        verticalOffset = (fontHeight - clientHeight) / 2;
    }
    const int textWidth = static_cast<int>(text_.size()) * charWidth_;
    const int left = 0;
    const int right = client.width();
    textY_ = 0 - verticalOffset;

    QPainter painter(&picture_);
    painter.setFont(font_);
    painter.setPen(ColorFromRef(foreground));
    const QString shown = FromCodePage(text_);
    const QFontMetrics metrics(font_);
    const int inkWidth = metrics.horizontalAdvance(shown);
    int x = left;
    if (alignment_ == kAlignRight) {
        x = right - inkWidth;
    } else if (alignment_ == kAlignCentre) {
        // Centring uses the nominal character width, then steps back by the measured one. With a
        // client of 100, four characters of 10 and a measured width of 36, the right edge falls at
        // 70 and x is 34.
        x = static_cast<int>(right - ((right - left) - textWidth) * 0.5) - inkWidth;
    }
    // drawText expects the baseline, hence the ascent added to the top of the line.
    painter.drawText(x, textY_ + metrics.ascent(), shown);
    painter.end();
    drawn_ = look;
    ++drawCount_;
    // The edge around it has not changed.
    update(contentsRect());
}

void CGraphicCounterCtrl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The style draws the edge at some cost, and values change many times a
    // second: a paint of the client alone leaves the edge as it is.
    if (!contentsRect().contains(event->rect())) {
        drawFrame(&painter);
    }
    if (picture_.isNull()) {
        // Shown before its first draw: nothing to copy, and the background is
        // never erased, so without this the client would show whatever was
        // on the screen there.
        painter.fillRect(contentsRect(), ColorFromRef(bkColor_));
        return;
    }
    painter.drawImage(contentsRect().topLeft(), picture_);
}

void CGraphicCounterCtrl::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (event->size().width() == 0 && event->size().height() == 0) {
        return;
    }
    if (!picture_.isNull()) {
        picture_ = MakeImage32(contentsRect().width(), contentsRect().height());
        // The new image does not hold the text yet. With drawn_ empty, even an unchanged value
        // counts as stale and is drawn at the new size.
        drawn_.reset();
    }
}
