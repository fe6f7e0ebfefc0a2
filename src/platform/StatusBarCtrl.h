#pragma once
#include <QIcon>
#include <QStaticText>
#include <QWidget>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/WindowHandles.h"

// A status bar along the bottom of its parent's client area, split into parts
// by their right edges; each part holds a text or an icon. The link's worker
// threads write their parts while the GUI thread paints: setting and reading
// parts is safe from any thread, the repaint always happens on the GUI thread.
class CStatusBarCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CStatusBarCtrl(QWidget* parent = nullptr);

    // Docks the bar at the bottom of `parent` (a dialog's client area when a
    // dialog is given) with the control id `id`; it follows the parent's size.
    bool Create(QWidget* parent, int id);
    // Right edges of the parts in client pixels; -1 reaches the right end.
    bool SetParts(const std::vector<int>& rightEdges);
    int GetParts() const;
    bool SetText(int part, const std::string& text);
    std::string GetText(int part) const;
    // The part's text as the bar draws it, before it is shortened to fit.
    QString DrawnText(int part) const;
    bool SetIcon(int part, const QIcon& icon);
    bool HasIcon(int part) const;
    bool SetTipText(int part, const std::string& text);
    // The part's rectangle in the bar's pixels; empty for a part without width.
    // GUI thread only.
    QRect GetRect(int part) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Part
    {
        std::string given; // the text as the program gave it
        QString text;
        QIcon icon;
        QString tip;
        // The text as shortened to fit `shownWidth`; -1 when not yet shortened.
        QString shown;
        int shownWidth = -1;
    };

    void Dock();
    void Repaint();
    void RepaintPart(int part);
    QRect RectOf(int part) const;     // callers hold mutex_
    QRect TextRectOf(int part) const; // inside its frame; callers hold mutex_
    // The part's text shortened to `width`, worked out again only when the
    // text or the width changed. GUI thread, mutex_ held.
    const QString& Shown(Part& part, int width);
    // True when `text` fits in `width` without measuring it. GUI thread.
    bool SurelyFits(const QString& text, int width);
    // The text laid out for drawing, kept for when it shows again. GUI thread.
    const QStaticText& LaidOut(const QString& text);

    HWND handle_ = 0; // a worker's change is repainted through it
    mutable std::mutex mutex_;
    std::vector<int> edges_;
    std::vector<Part> parts_;
    std::map<QString, QStaticText> laidOut_;
    int widestPlain_ = -1; // the widest printable ASCII character; -1 until measured
};
