#include "platform/StatusBarCtrl.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolTip>

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/TextCodec.h"

CStatusBarCtrl::CStatusBarCtrl(QWidget* parent) : QWidget(parent)
{
    edges_ = {-1};
    parts_.resize(1);
}

bool CStatusBarCtrl::Create(QWidget* parent, int id)
{
    if (auto* dialog = qobject_cast<CDialog*>(parent)) {
        parent = dialog->Client();
    }
    if (parent == nullptr) {
        return false;
    }
    setParent(parent);
    SetControlId(this, id);
    parent->installEventFilter(this);
    Dock();
    show();
    return true;
}

void CStatusBarCtrl::Dock()
{
    if (parentWidget() == nullptr) {
        return;
    }
    const int barHeight = fontMetrics().height() + 8;
    setGeometry(0, parentWidget()->height() - barHeight, parentWidget()->width(), barHeight);
}

bool CStatusBarCtrl::SetParts(const std::vector<int>& rightEdges)
{
    if (rightEdges.empty() || rightEdges.size() > 256) {
        return false;
    }
    edges_ = rightEdges;
    parts_.resize(rightEdges.size());
    update();
    return true;
}

bool CStatusBarCtrl::SetText(int part, const std::string& text)
{
    if (part < 0 || part >= static_cast<int>(parts_.size())) {
        return false;
    }
    parts_[part].text = FromCodePage(text);
    update();
    return true;
}

std::string CStatusBarCtrl::GetText(int part) const
{
    if (part < 0 || part >= static_cast<int>(parts_.size())) {
        return {};
    }
    return ToCodePage(parts_[part].text);
}

bool CStatusBarCtrl::SetIcon(int part, const QIcon& icon)
{
    if (part < 0 || part >= static_cast<int>(parts_.size())) {
        return false;
    }
    parts_[part].icon = icon;
    update();
    return true;
}

bool CStatusBarCtrl::HasIcon(int part) const
{
    return part >= 0 && part < static_cast<int>(parts_.size()) && !parts_[part].icon.isNull();
}

bool CStatusBarCtrl::SetTipText(int part, const std::string& text)
{
    if (part < 0 || part >= static_cast<int>(parts_.size())) {
        return false;
    }
    parts_[part].tip = FromCodePage(text);
    return true;
}

QRect CStatusBarCtrl::GetRect(int part) const
{
    if (part < 0 || part >= static_cast<int>(edges_.size())) {
        return {};
    }
    const int left = part == 0 ? 0 : std::max(edges_[part - 1], 0);
    const int right = edges_[part] < 0 ? width() : edges_[part];
    if (right <= left) {
        return {};
    }
    return QRect(left, 0, right - left, height());
}

void CStatusBarCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    for (int i = 0; i < static_cast<int>(parts_.size()); ++i) {
        const QRect box = GetRect(i).adjusted(1, 2, -1, -1);
        if (box.isEmpty()) {
            continue;
        }
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        const QRect inner = box.adjusted(3, 1, -3, -1);
        if (!parts_[i].icon.isNull()) {
            const int side = std::min(16, inner.height());
            parts_[i].icon.paint(&painter,
                                 QRect(inner.left(), inner.top() + (inner.height() - side) / 2, side, side));
        } else {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft, parts_[i].text);
        }
    }
}

bool CStatusBarCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        Dock();
    }
    return QWidget::eventFilter(watched, event);
}

bool CStatusBarCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (int i = 0; i < static_cast<int>(parts_.size()); ++i) {
            if (GetRect(i).contains(help->pos()) && !parts_[i].tip.isEmpty()) {
                QToolTip::showText(help->globalPos(), parts_[i].tip, this);
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
