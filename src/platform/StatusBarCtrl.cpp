/*
 * Draws a status bar of framed parts along the bottom of its parent. The setters store texts,
 * icons, tips and edges under mutex_ and then ask for a repaint, directly on the bar's own thread
 * or by a posted call from another; painting and tooltips read the same state under the same lock.
 * edges_ and parts_ must keep equal sizes, as one index serves both. Shortened texts, the widest
 * character width and laid-out texts are cached for speed and must be dropped when the font
 * changes.
 */
#include "platform/StatusBarCtrl.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStaticText>
#include <QStyleOption>
#include <QThread>
#include <QToolTip>
#include <algorithm>

#include "platform/DrawnControl.h"
#include "platform/GuiThreadCheck.h"
#include "platform/TextCodec.h"

CStatusBarCtrl::CStatusBarCtrl(QWidget* parent) : QWidget(parent), handle_(RegisterHandle(this))
{
    // One part whose edge of -1 stretches it to the bar's right end.
    edges_ = {-1};
    parts_.resize(1);
    // The paint fills the whole bar: the window under it need not be drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CStatusBarCtrl::Create(QWidget* parent, int id)
{
    if (!AdoptDrawnControl(this, parent, id, QRect())) {
        return false;
    }
    // Lets eventFilter see the parent's resizes, which is how the bar stays docked.
    parentWidget()->installEventFilter(this);
    Dock();
    show();
    return true;
}

void CStatusBarCtrl::Dock()
{
    if (parentWidget() == nullptr) {
        return;
    }
    // With a font 16 pixels high the bar is 24 high, so in a parent 400 high it starts at y 376.
    const int barHeight = fontMetrics().height() + 8;
    setGeometry(0, parentWidget()->height() - barHeight, parentWidget()->width(), barHeight);
}

bool CStatusBarCtrl::SetParts(const std::vector<int>& rightEdges)
{
    if (rightEdges.empty() || rightEdges.size() > 256) {
        return false;
    }
    {
        const std::lock_guard lock(mutex_);
        edges_ = rightEdges;
        // Parts that remain keep their text, icon and tip; those beyond the new count lose theirs,
        // and added ones start empty.
        parts_.resize(rightEdges.size());
    }
    // Needs the whole bar redrawn, since a moved edge changes the neighbours too.
    Repaint();
    return true;
}

int CStatusBarCtrl::GetParts() const
{
    const std::lock_guard lock(mutex_);
    return static_cast<int>(edges_.size());
}

void CStatusBarCtrl::Repaint()
{
    if (QThread::currentThread() == thread()) {
        update();
        return;
    }
    // Dropped unrun if the bar is gone by then.
    PostToWindow(handle_, [this] { update(); });
}

void CStatusBarCtrl::RepaintPart(int part)
{
    // The link animates one part several times a second: the others keep
    // their pixels.
    if (QThread::currentThread() == thread()) {
        update(GetRect(part));
        return;
    }
    // Carries the part's number rather than its rectangle: GetRect must run on the GUI thread, and
    // the edges may change before the call runs. A part that is gone by then has an empty
    // rectangle, and nothing is repainted.
    PostToWindow(handle_, [this, part] { update(GetRect(part)); });
}

bool CStatusBarCtrl::SetText(int part, const std::string& text)
{
    {
        const std::lock_guard lock(mutex_);
        if (part < 0 || part >= static_cast<int>(parts_.size())) {
            return false;
        }
        // The link's ticks set the same texts again and again.
        if (parts_[part].given == text) {
            return true;
        }
        parts_[part].given = text;
        parts_[part].text = FromProgramText(text);
        // The shortened form belongs to the old text, so the next paint has to make it anew.
        parts_[part].shownWidth = -1;
    }
    // Called after the lock is released, because on the GUI thread it leads to GetRect, which
    // takes mutex_ itself.
    RepaintPart(part);
    return true;
}

std::string CStatusBarCtrl::GetText(int part) const
{
    const std::lock_guard lock(mutex_);
    if (part < 0 || part >= static_cast<int>(parts_.size())) {
        return {};
    }
    // The text as the caller set it; DrawnText gives the converted one, before any shortening.
    return parts_[part].given;
}

QString CStatusBarCtrl::DrawnText(int part) const
{
    const std::lock_guard lock(mutex_);
    if (part < 0 || part >= static_cast<int>(parts_.size())) {
        return {};
    }
    return parts_[part].text;
}

bool CStatusBarCtrl::SetIcon(int part, const QIcon& icon)
{
    {
        const std::lock_guard lock(mutex_);
        if (part < 0 || part >= static_cast<int>(parts_.size())) {
            return false;
        }
        // Copies of one icon share a key, so setting the same icon again costs no repaint.
        if (parts_[part].icon.cacheKey() == icon.cacheKey()) {
            return true;
        }
        parts_[part].icon = icon;
    }
    RepaintPart(part);
    return true;
}

bool CStatusBarCtrl::HasIcon(int part) const
{
    const std::lock_guard lock(mutex_);
    return part >= 0 && part < static_cast<int>(parts_.size()) && !parts_[part].icon.isNull();
}

bool CStatusBarCtrl::SetTipText(int part, const std::string& text)
{
    const std::lock_guard lock(mutex_);
    if (part < 0 || part >= static_cast<int>(parts_.size())) {
        return false;
    }
    // No repaint: the tip is not drawn, only looked up when a tooltip is asked for.
    parts_[part].tip = FromProgramText(text);
    return true;
}

QRect CStatusBarCtrl::GetRect(int part) const
{
    AssertGuiThread();
    const std::lock_guard lock(mutex_);
    return RectOf(part);
}

QRect CStatusBarCtrl::RectOf(int part) const
{
    // Takes no lock itself: callers hold mutex_, and paintEvent and event already do when they
    // call it.
    if (part < 0 || part >= static_cast<int>(edges_.size())) {
        return {};
    }
    // Edges {100, 250, -1} in a bar 400 wide give part 1 the span 100 to 250 and part 2 the span
    // 250 to 400.
    const int left = part == 0 ? 0 : std::max(edges_[part - 1], 0);
    const int right = edges_[part] < 0 ? width() : edges_[part];
    // Happens when the window is narrower than the edges: at width 200, the last part of that
    // example would run from 250 to 200.
    if (right <= left) {
        return {};
    }
    return QRect(left, 0, right - left, height());
}

QRect CStatusBarCtrl::TextRectOf(int part) const
{
    // Leaves room for the frame: a part 150 by 24 has 142 by 19 for its content.
    return RectOf(part).adjusted(4, 3, -4, -2);
}

void CStatusBarCtrl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    const std::lock_guard lock(mutex_);
    for (int i = 0; i < static_cast<int>(parts_.size()); ++i) {
        const QRect box = RectOf(i).adjusted(1, 2, -1, -1);
        // Skips parts outside the area to be repainted, which is what makes RepaintPart cheap.
        if (box.isEmpty() || !event->rect().intersects(RectOf(i))) {
            continue;
        }
        painter.setPen(palette().color(QPalette::Mid));
        // One pixel less each way, because drawRect with a thin pen covers one more than the
        // rectangle's size.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        const QRect inner = TextRectOf(i);
        if (!parts_[i].icon.isNull()) {
            // An icon takes the place of the text. In a part with 19 pixels of inner height it is
            // 16 square and sits 1 pixel down.
            const int side = std::min(16, inner.height());
            parts_[i].icon.paint(&painter,
                                 QRect(inner.left(), inner.top() + (inner.height() - side) / 2, side, side));
        } else {
            painter.setPen(palette().color(QPalette::WindowText));
            // A path keeps its file name, which its end holds.
            const QStaticText& text = LaidOut(Shown(parts_[i], inner.width()));
            // The clip must end with this part, or the next one would be cut to it as well.
            painter.save();
            painter.setClipRect(inner, Qt::IntersectClip);
            painter.drawStaticText(
                QPointF(inner.left(), inner.top() + (inner.height() - text.size().height()) / 2.0), text);
            painter.restore();
        }
    }
}

const QString& CStatusBarCtrl::Shown(Part& part, int width)
{
    // Shortening shapes the whole text: the parts repainted at every pass of
    // the link would shape theirs several times a second.
    if (part.shownWidth != width) {
        // The cache is keyed by width alone; SetText and a font change reset it, since they alter
        // the result at the same width.
        part.shown = SurelyFits(part.text, width)
                         ? part.text
                         : fontMetrics().elidedText(part.text, Qt::ElideMiddle, width);
        part.shownWidth = width;
    }
    return part.shown;
}

bool CStatusBarCtrl::SurelyFits(const QString& text, int width)
{
    // Counts change with every frame: a plain text that fits even if each of
    // its characters were the font's widest is not measured.
    if (widestPlain_ < 0) {
        // Measured once per font, over printable ASCII.
        widestPlain_ = 0;
        for (char16_t c = 0x20; c < 0x7F; ++c) {
            widestPlain_ = std::max(widestPlain_, fontMetrics().horizontalAdvance(QChar(c)));
        }
    }
    for (const QChar c : text) {
        // Other characters may be wider than the measured ones, so nothing can be promised and the
        // caller measures the text.
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F) {
            return false;
        }
    }
    // If the widest is 12 pixels, 10 characters need at most 120 and fit in 142; 12 characters
    // might need 144, so the text is measured though it may well fit. The 64-bit product keeps a
    // long text from overflowing.
    return text.size() * qint64(widestPlain_) <= width;
}

const QStaticText& CStatusBarCtrl::LaidOut(const QString& text)
{
    // The link cycles a few texts through its parts several times a second:
    // each is laid out once. A bar that saw many texts starts afresh.
    constexpr std::size_t kKept = 64;
    if (laidOut_.size() >= kKept && laidOut_.find(text) == laidOut_.end()) {
        // Done before the insertion, so the reference returned below stays good until a later
        // call. A text already kept never empties the cache, even when it is full.
        laidOut_.clear();
    }
    auto [it, added] = laidOut_.try_emplace(text, text);
    if (added) {
        // Otherwise Qt would guess the format, and a text that looks like markup would be drawn as
        // rich text.
        it->second.setTextFormat(Qt::PlainText);
        // Laid out for the bar's font, which the painter uses too, so drawing need not lay it out
        // again.
        it->second.prepare(QTransform(), font());
    }
    return it->second;
}

bool CStatusBarCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        Dock();
    }
    // The resize is only watched, and still reaches the parent.
    return QWidget::eventFilter(watched, event);
}

bool CStatusBarCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // All three caches hold measurements of the old font.
        const std::lock_guard lock(mutex_);
        for (Part& part : parts_) {
            part.shownWidth = -1;
        }
        widestPlain_ = -1;
        laidOut_.clear();
    }
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QString tip;
        {
            const std::lock_guard lock(mutex_);
            for (int i = 0; i < static_cast<int>(parts_.size()) && tip.isEmpty(); ++i) {
                if (RectOf(i).contains(help->pos())) {
                    tip = parts_[i].tip;
                    // Without a tip of its own, a part offers its full text when that is too wide
                    // to show: 200 pixels of text in 142 gives a tip, 100 does not.
                    if (tip.isEmpty() &&
                        fontMetrics().horizontalAdvance(parts_[i].text) > TextRectOf(i).width()) {
                        tip = parts_[i].text;
                    }
                }
            }
        }
        if (!tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, this);
            return true;
        }
        // Removes a tip left from another part when the pointer is over one with nothing to say.
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
