/*
 * Paints the program's icons with QPainter when they are asked for. A table pairs each id with a
 * drawing function that works in 16 x 16 units; LoadIconImage finds the row, scales a transparent
 * square image and runs the function on it. LoadIconResource and LoadIconPixmap turn those images
 * into Qt's GUI types and keep the results in maps of their own, so a repeated request paints
 * nothing. A new icon needs an id and a row in the table.
 */
#include "resources/Icons.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <iterator>
#include <map>
#include <utility>

#include "resources/IconIds.h"

// Every icon is drawn on a 16 x 16 grid and scaled, so that one drawing
// serves the status bar, the buttons and the window frames.
namespace {

void DrawLamp(QPainter& p, const QColor& lit)
{
    // darker(220) divides the brightness by 2.2: a green of 200 gets a rim of about 91 in the same
    // hue.
    p.setPen(QPen(lit.darker(220), 1.0));
    p.setBrush(lit);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    // A small gloss off the centre, which stays the lamp's own colour.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(6, 5.5), 2.0, 1.5);
}

// Leaves the painter with no pen and with `fill` as its brush, so a caller that goes on drawing
// must set its own again.
void DrawPolygon(QPainter& p, std::initializer_list<QPointF> points, const QColor& fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

void DrawPowerSymbol(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at 120 and sweeping 300 degrees ends at 60, which leaves a gap of 60 degrees centred on the
    // top for the upright stroke.
    p.drawArc(QRectF(2.5, 3, 11, 11), 120 * 16, 300 * 16); // open at the top
    p.drawLine(QPointF(8, 1.5), QPointF(8, 8));
}

void DrawPlay(QPainter& p, const QColor& colour)
{
    DrawPolygon(p, {{5, 3}, {13, 8}, {5, 13}}, colour);
}

void DrawPause(QPainter& p, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(4, 3.5, 3, 9));
    p.drawRect(QRectF(9, 3.5, 3, 9));
}

// The pen adds half a unit outside `radius`: the largest dot in the table, 5.5, reaches 6 units
// from the centre and so spans 2 to 14 on the grid.
void DrawRecordDot(QPainter& p, const QColor& colour, double radius)
{
    p.setPen(QPen(colour.darker(160), 1.0));
    p.setBrush(colour);
    p.drawEllipse(QPointF(8, 8), radius, radius);
}

void DrawStop(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(4, 4, 8, 8));
}

void DrawResetPlayer(QPainter& p)
{
    const QColor dark(40, 40, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(dark);
    p.drawRect(QRectF(2.5, 4, 1.8, 8));
    DrawPolygon(p, {{9, 4}, {4.5, 8}, {9, 12}}, dark);
    DrawPolygon(p, {{13.5, 4}, {9, 8}, {13.5, 12}}, dark);
}

void DrawGear(QPainter& p)
{
    const QColor steel(80, 95, 120);
    p.setPen(Qt::NoPen);
    p.setBrush(steel);
    for (int tooth = 0; tooth < 8; ++tooth) {
        // The saved state holds the scale set by LoadIconImage. Restoring it after each tooth
        // keeps the shifts and turns from adding up; eight steps of 45 degrees close the circle.
        p.save();
        p.translate(8, 8);
        p.rotate(45.0 * tooth);
        // The tooth runs from 7.5 to 4 units off the centre and the body has a radius of 5, so
        // they overlap by one unit and show no seam.
        p.drawRect(QRectF(-1.4, -7.5, 2.8, 3.5));
        p.restore();
    }
    p.drawEllipse(QPointF(8, 8), 5.0, 5.0);
    // Clear mode wipes the hub back to transparent, so the hole shows whatever lies behind the
    // icon. It needs an image with an alpha channel, and the normal mode must be put back before
    // anything else is painted.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QPointF(8, 8), 2.0, 2.0);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// A small screen with a spectrum of three peaks.
void DrawSpectrumScreen(QPainter& p)
{
    p.setPen(QPen(QColor(90, 90, 90), 1.0));
    p.setBrush(QColor(10, 35, 10));
    p.drawRoundedRect(QRectF(1, 2, 14, 12), 1.5, 1.5);
    // The y axis points down, so the peaks are the points with small y: 7, 4.5 and 8.
    const QPointF curve[] = {{2.5, 12}, {4, 11.2},  {5, 7},   {6, 11},   {8, 10.5},
                             {9, 4.5},  {10, 10.5}, {12, 11}, {12.8, 8}, {13.6, 12}};
    p.setPen(QPen(QColor(255, 230, 0), 1.0));
    p.drawPolyline(curve, static_cast<int>(std::size(curve)));
}

void DrawSetDepth(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.drawLine(QPointF(5, 1), QPointF(5, 15));
    for (double y : {3.0, 6.0, 9.0, 12.0}) {
        p.drawLine(QPointF(2, y), QPointF(5, y));
    }
    const QColor blue(0, 80, 200);
    p.setPen(QPen(blue, 1.6));
    // The shaft ends at x = 9, inside the arrowhead that spans 6.5 to 10.5, so the head drawn
    // after it hides the end.
    p.drawLine(QPointF(14.5, 9), QPointF(9, 9));
    DrawPolygon(p, {{6.5, 9}, {10.5, 6}, {10.5, 12}}, blue);
}

void DrawUpAndDown(QPainter& p)
{
    const QColor up(0, 90, 200);
    const QColor down(210, 110, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(up);
    p.drawRect(QRectF(3.5, 5, 2, 9.5));
    DrawPolygon(p, {{4.5, 1}, {8, 5.5}, {1, 5.5}}, up);
    // DrawPolygon left the first colour in the brush. The second arrow is the first one turned
    // half round about the centre (8, 8): the tip (4.5, 1) becomes (11.5, 15).
    p.setBrush(down);
    p.drawRect(QRectF(10.5, 1.5, 2, 9.5));
    DrawPolygon(p, {{11.5, 15}, {15, 10.5}, {8, 10.5}}, down);
}

void DrawMagnifier(QPainter& p)
{
    // The handle comes first so that the rim of the lens covers its rounded end.
    p.setPen(QPen(QColor(100, 60, 20), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
    p.setPen(QPen(QColor(40, 40, 40), 1.6));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
}

// The sonde on its cable, with the depth mark at its bottom or at its top.
void DrawSondeMark(QPainter& p, double markY)
{
    p.setPen(QPen(QColor(90, 90, 90), 1.0));
    p.drawLine(QPointF(8, 0), QPointF(8, 4));
    p.setPen(QPen(QColor(60, 60, 70), 1.0));
    p.setBrush(QColor(200, 200, 215));
    // The body spans y = 4 to 14.5, the two values the table passes as `markY`; move them
    // together.
    p.drawRoundedRect(QRectF(6, 4, 4, 10.5), 1.5, 1.5);
    const QColor red(220, 0, 0);
    p.setPen(QPen(red, 1.4));
    p.drawLine(QPointF(3, markY), QPointF(15, markY));
    DrawPolygon(p, {{0.5, markY - 2.5}, {4, markY}, {0.5, markY + 2.5}}, red);
}

void DrawAlarm(QPainter& p)
{
    p.setPen(QPen(QColor(120, 80, 0), 1.0));
    p.setBrush(QColor(255, 210, 0));
    p.drawPolygon(QPolygonF({{8, 1}, {15, 14.5}, {1, 14.5}}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    p.drawRect(QRectF(7.2, 5, 1.6, 5.5));
    p.drawRect(QRectF(7.2, 11.5, 1.6, 1.6));
}

void DrawCross(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

// A page with a log curve on it.
void DrawLogPage(QPainter& p)
{
    p.setPen(QPen(QColor(80, 80, 80), 1.0));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}));
    p.drawPolyline(QPolygonF({{10, 1}, {10, 4}, {13, 4}}));
    p.setPen(QPen(QColor(0, 90, 200), 1.2));
    p.drawPolyline(QPolygonF({{5.5, 4}, {7.5, 6}, {5.5, 8}, {9.5, 10}, {6, 12}, {8.5, 14}}));
}

// Gamma rays leaving a source: the program's own mark.
void DrawProgramIcon(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 45, 95));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    const QColor ray(255, 200, 0);
    p.setBrush(ray);
    p.drawEllipse(QPointF(4, 12), 2.0, 2.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ray, 1.4, Qt::SolidLine, Qt::RoundCap));
    // Each arc is centred on the source at (4, 12) and runs from 5 to 85 degrees, towards the
    // upper right. At radius 9 it reaches about x = 13 and y = 3, still inside the blue square.
    for (double radius : {5.5, 9.0}) {
        p.drawArc(QRectF(4 - radius, 12 - radius, 2 * radius, 2 * radius), 5 * 16, 80 * 16);
    }
}

using Artwork = void (*)(QPainter&);

// One row of the table. The drawing is a plain function pointer, so a lambda used here can't
// capture anything and has to name its colour or size itself.
struct IconDrawing
{
    int id;
    Artwork draw;
};

// Ids must be unique, as the lookup stops at the first match. Two ids may share a drawing, as
// Scope and ScopeWindow do.
const IconDrawing kIcons[] = {
    {IconId::Program, DrawProgramIcon},
    {IconId::PowerOn, [](QPainter& p) { DrawPowerSymbol(p, QColor(0, 170, 0)); }},
    {IconId::PowerOff, [](QPainter& p) { DrawPowerSymbol(p, QColor(170, 30, 30)); }},
    {IconId::PowerOffPending, [](QPainter& p) { DrawPowerSymbol(p, QColor(235, 140, 0)); }},
    {IconId::PowerOnPending, [](QPainter& p) { DrawPowerSymbol(p, QColor(170, 220, 0)); }},
    {IconId::Stop, DrawStop},
    {IconId::Play, [](QPainter& p) { DrawPlay(p, QColor(0, 150, 0)); }},
    {IconId::Playing, [](QPainter& p) { DrawPlay(p, QColor(130, 255, 130)); }},
    {IconId::Record, [](QPainter& p) { DrawRecordDot(p, QColor(200, 0, 0), 4.5); }},
    {IconId::Recording, [](QPainter& p) { DrawRecordDot(p, QColor(255, 90, 90), 5.5); }},
    {IconId::Pause, [](QPainter& p) { DrawPause(p, QColor(40, 40, 160)); }},
    {IconId::Paused, [](QPainter& p) { DrawPause(p, QColor(165, 165, 240)); }},
    {IconId::ResetPlayer, DrawResetPlayer},
    {IconId::LoggerSetup, DrawGear},
    {IconId::Scope, DrawSpectrumScreen},
    {IconId::ScopeWindow, DrawSpectrumScreen},
    {IconId::RedLed, [](QPainter& p) { DrawLamp(p, QColor(230, 20, 20)); }},
    {IconId::GreenLamp, [](QPainter& p) { DrawLamp(p, QColor(0, 200, 0)); }},
    {IconId::UnlitRedLed, [](QPainter& p) { DrawLamp(p, QColor(150, 132, 132)); }},
    {IconId::GreyLamp, [](QPainter& p) { DrawLamp(p, QColor(150, 150, 150)); }},
    {IconId::UnlitYellowLed, [](QPainter& p) { DrawLamp(p, QColor(152, 148, 126)); }},
    {IconId::YellowLed, [](QPainter& p) { DrawLamp(p, QColor(250, 215, 0)); }},
    {IconId::DarkAmber, [](QPainter& p) { DrawLamp(p, QColor(135, 85, 0)); }},
    {IconId::DarkGreen, [](QPainter& p) { DrawLamp(p, QColor(0, 90, 0)); }},
    {IconId::BrightGreen, [](QPainter& p) { DrawLamp(p, QColor(70, 255, 70)); }},
    {IconId::BrightYellow, [](QPainter& p) { DrawLamp(p, QColor(255, 240, 40)); }},
    {IconId::SetDepth, DrawSetDepth},
    {IconId::RecordingMode, DrawUpAndDown},
    {IconId::DepthMagnifier, DrawMagnifier},
    {IconId::DepthAsMeasured, [](QPainter& p) { DrawSondeMark(p, 14.5); }},
    {IconId::DepthLessSondeLength, [](QPainter& p) { DrawSondeMark(p, 4.0); }},
    {IconId::Alarm, DrawAlarm},
    {IconId::CloseWindow, DrawCross},
    {IconId::LasExport, DrawLogPage},
};

} // namespace

QImage LoadIconImage(int id, int side)
{
    for (const auto& icon : kIcons) {
        if (icon.id != id) {
            continue;
        }
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before painting.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The drawings keep their 16-unit coordinates at any size: for a side of 48 the factor is
        // 3.
        painter.scale(side / 16.0, side / 16.0);
        icon.draw(painter);
        // The painter has to let go of the image before it is converted.
        painter.end();
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    return {};
}

QIcon LoadIconResource(int id)
{
    // Kept to the end of the process: pictures must not outlive the
    // application object in static destruction.
    static auto& drawn = *new std::map<int, QIcon>;
    if (const auto found = drawn.find(id); found != drawn.end()) {
        return found->second;
    }
    QIcon icon;
    for (int side : {16, 20, 24, 32, 48}) {
        const QImage picture = LoadIconImage(id, side);
        // An unknown id returns before the map is touched, so it leaves no entry behind.
        if (picture.isNull()) {
            return {};
        }
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    return drawn.emplace(id, icon).first->second;
}

QPixmap LoadIconPixmap(int id, int side)
{
    // The side is part of the key, so the same id at 16 and at 32 pixels makes two entries. Like
    // the map above, this one is never destroyed.
    static auto& drawn = *new std::map<std::pair<int, int>, QPixmap>;
    const std::pair key{id, side};
    if (const auto found = drawn.find(key); found != drawn.end()) {
        return found->second;
    }
    const QImage picture = LoadIconImage(id, side);
    if (picture.isNull()) {
        return {};
    }
    return drawn.emplace(key, QPixmap::fromImage(picture)).first->second;
}

// The ids come in the order of the table's rows, not sorted.
std::vector<int> IconResourceIds()
{
    std::vector<int> ids;
    for (const auto& icon : kIcons) {
        ids.push_back(icon.id);
    }
    return ids;
}
