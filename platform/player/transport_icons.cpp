/*
 * Draws the transport's icons with QPainter shapes on a 24-unit grid and keeps each one as a QIcon
 * keyed by icon and colour. render paints at twice the grid size and sets the device pixel ratio
 * to 2, so the pixmap lays out as 24 logical pixels but stays sharp on dense screens.
 * transportIcon builds a normal and a darker disabled pixmap the first time an icon and colour are
 * asked for and returns the stored icon after that.
 */
#include "platform/player/transport_icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace player {

namespace {

// Icons are drawn on a 24 x 24 grid and rendered at twice the size for high-density screens.
constexpr int kGrid = 24;
constexpr int kScale = 2;

// Used by both speaker icons: a filled box and cone, to which the caller adds waves or a cross.
void drawSpeaker(QPainter& p)
{
    QPainterPath body;
    body.moveTo(3, 9);
    body.lineTo(7, 9);
    body.lineTo(12, 4.5);
    body.lineTo(12, 19.5);
    body.lineTo(7, 15);
    body.lineTo(3, 15);
    body.closeSubpath();
    p.drawPath(body);
}

void drawIcon(QPainter& p, TransportIcon which, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    switch (which) {
    case TransportIcon::Play: {
        QPainterPath triangle;
        triangle.moveTo(8, 5);
        triangle.lineTo(19, 12);
        triangle.lineTo(8, 19);
        triangle.closeSubpath();
        p.drawPath(triangle);
        break;
    }
    case TransportIcon::Pause:
        p.drawRoundedRect(QRectF(6.5, 5, 4, 14), 1, 1);
        p.drawRoundedRect(QRectF(13.5, 5, 4, 14), 1, 1);
        break;
    case TransportIcon::Stop:
        p.drawRoundedRect(QRectF(6, 6, 12, 12), 2, 2);
        break;
    case TransportIcon::Speaker: {
        drawSpeaker(p);
        QPen wave(color, 1.8, Qt::SolidLine, Qt::RoundCap);
        p.setPen(wave);
        p.setBrush(Qt::NoBrush);
        // Qt arc angles count sixteenths of a degree: each arc starts at -60 degrees and spans
        // 120, the side facing away from the cone.
        p.drawArc(QRectF(9.5, 8, 6, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(9, 5, 11, 14), -60 * 16, 120 * 16);
        break;
    }
    case TransportIcon::SpeakerMuted: {
        drawSpeaker(p);
        // Only the pen changes; the brush still holds the fill colour, but lines do not use it.
        QPen cross(color, 1.8, Qt::SolidLine, Qt::RoundCap);
        p.setPen(cross);
        p.drawLine(QPointF(15, 9.5), QPointF(20, 14.5));
        p.drawLine(QPointF(20, 9.5), QPointF(15, 14.5));
        break;
    }
    }
}

QPixmap render(TransportIcon which, const QColor& color)
{
    QPixmap pixmap(kGrid * kScale, kGrid * kScale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kScale, kScale);
    drawIcon(p, which, color);
    p.end();
    pixmap.setDevicePixelRatio(kScale);
    return pixmap;
}

} // namespace

QIcon transportIcon(TransportIcon which, const QColor& color)
{
    // UI thread only, like every widget that shows these.
    static QHash<QPair<int, QRgb>, QIcon> drawn;
    // Keyed by the rgba value, so colours that differ only in alpha get icons of their own.
    const auto key = qMakePair(static_cast<int>(which), color.rgba());
    auto found = drawn.find(key);
    if (found == drawn.end()) {
        QIcon icon;
        icon.addPixmap(render(which, color), QIcon::Normal);
        // The disabled mode gets the colour darkened, so a disabled button shows a dimmer glyph
        // without another request.
        icon.addPixmap(render(which, color.darker(220)), QIcon::Disabled);
        found = drawn.insert(key, icon);
    }
    return *found;
}

} // namespace player
