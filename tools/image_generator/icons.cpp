/*
 * Draws the program's icons at any requested pixel size: an open book, an arrow pointer, a
 * music-note disc and a reload ring. Each function scales a fixed design to the size: a 32-unit
 * grid for the book and pointer, fractions of the size for the note and ring. Fine details such as
 * gloss, shadows, extra print lines or shine are dropped below size thresholds. The book, note and
 * ring are drawn as antialiased QPainter paths, while the pointer tests each pixel centre against
 * its outline and writes colours directly. outlineWidth and mirrored are helpers shared by these
 * functions.
 */
#include "tools/image_generator/art_kit.h"
#include "tools/image_generator/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QtMath>

#include <algorithm>
#include <stdexcept>

namespace imagegenerator {

namespace {

// Outlines stay one device pixel wide at small sizes and grow slowly above.
qreal outlineWidth(int size)
{
    // Size 16 and 36 give 1 pixel, 48 gives about 1.33, and 256 about 7.1.
    return std::max(1.0, size / 36.0);
}

// Reflects about the vertical line x = axisX. Scaling applies first, then the translate, so x
// becomes 2 * axisX - x.
QPainterPath mirrored(const QPainterPath& path, qreal axisX)
{
    QTransform transform;
    transform.translate(2 * axisX, 0);
    transform.scale(-1, 1);
    return transform.map(path);
}

} // namespace

QImage paintBookIcon(int size)
{
    QImage image = art::canvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 32-unit grid.
    const qreal u = size / 32.0;
    const qreal pen = outlineWidth(size);
    const QColor ink(64, 18, 34);

    QPainterPath coverLeft;
    coverLeft.moveTo(16 * u, 10 * u);
    coverLeft.quadTo(9 * u, 6 * u, 0.8 * u, 8 * u);
    coverLeft.lineTo(0.8 * u, 26.5 * u);
    coverLeft.quadTo(9 * u, 24.5 * u, 16 * u, 29.5 * u);
    coverLeft.closeSubpath();
    // The left half runs from the spine at x = 16 to the edge at 0.8, and its mirror reaches 31.2.
    // Uniting the halves leaves one outline with no seam at the spine.
    const QPainterPath cover = coverLeft.united(mirrored(coverLeft, 16 * u));
    QLinearGradient coverFill(0, 8 * u, 0, 30 * u);
    coverFill.setColorAt(0.0, QColor(196, 40, 72));
    coverFill.setColorAt(1.0, QColor(122, 16, 44));
    painter.setPen(QPen(ink, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(coverFill);
    painter.drawPath(cover);

    // The pages start at 2.6 instead of 0.8, and their tops rise above the cover (4.6 against 8),
    // so the cover shows along the sides and the foot.
    QPainterPath pageLeft;
    pageLeft.moveTo(16 * u, 8.5 * u);
    pageLeft.quadTo(9 * u, 3 * u, 2.6 * u, 4.6 * u);
    pageLeft.lineTo(2.6 * u, 24 * u);
    pageLeft.quadTo(9 * u, 22.5 * u, 16 * u, 27 * u);
    pageLeft.closeSubpath();
    const QPainterPath pageRight = mirrored(pageLeft, 16 * u);
    QLinearGradient paperLeft(2.6 * u, 0, 16 * u, 0);
    paperLeft.setColorAt(0.0, QColor(255, 253, 244));
    paperLeft.setColorAt(1.0, QColor(222, 208, 182));
    // The two gradients mirror each other, so both pages are darkest at the spine.
    QLinearGradient paperRight(16 * u, 0, 29.4 * u, 0);
    paperRight.setColorAt(0.0, QColor(222, 208, 182));
    paperRight.setColorAt(1.0, QColor(255, 253, 244));
    painter.setBrush(paperLeft);
    painter.drawPath(pageLeft);
    painter.setBrush(paperRight);
    painter.drawPath(pageRight);

    // Lines of print following the curve of the pages; a heart on the right
    // page where there is room for it.
    struct Print {
        int lines;
        qreal first;
        qreal spacing;
        qreal width;
    };
    const bool roomForHeart = size >= 32;
    const Print print = size >= 48 ? Print{5, 3.6, 3.1, 0.6} : size >= 32 ? Print{5, 3.6, 3.3, 1.05} : Print{2, 5.0, 5.5, 1.05};
    // Keeps the print at least 0.9 pixels wide.
    painter.setPen(QPen(QColor(112, 120, 156), std::max(0.9, print.width * u), Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < print.lines; ++i) {
        const qreal dy = print.first + i * print.spacing;
        QPainterPath line;
        // Each line curves from near the spine at 14.2 out to 4.6, moved down by dy; its mirror
        // goes on the right page.
        line.moveTo(14.2 * u, (8.6 + dy) * u);
        line.quadTo(9 * u, (4.4 + dy) * u, 4.6 * u, (5.6 + dy) * u);
        painter.drawPath(line);
        // Rows 1 to 3 are left off the right page to make room for the heart; below size 32 every
        // row is mirrored.
        const bool heartRow = roomForHeart && i >= 1 && i <= 3;
        if (!heartRow)
            painter.drawPath(mirrored(line, 16 * u));
    }
    if (roomForHeart) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(222, 34, 66));
        // The heart sits at (22.6, 14.6) units, with 7.4 units passed to art::heart.
        painter.drawPath(art::heart(QPointF(22.6 * u, 14.6 * u), 7.4 * u));
    }

    painter.setPen(QPen(ink, pen, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // The page outlines are stroked last with no brush, so they lie over the print and the heart.
    painter.drawPath(pageLeft);
    painter.drawPath(pageRight);
    return image;
}

QImage paintArrowPointer(int size)
{
    // The classic pointer outline on a 32-unit grid; the head's upper edge
    // is a little flatter than 45 degrees so that the tip pixel (0,0) lies
    // inside the arrow.
    const qreal u = size / 32.0;
    // The tip is at (0, 0), the left edge runs down to (0, 24), the tail spans (9.6, 27.6) to
    // (13.4, 26), and the wing ends at (17, 16.4).
    const QPolygonF outline{QPointF(0, 0),           QPointF(0, 24 * u),       QPointF(5.6 * u, 18.8 * u),
                            QPointF(9.6 * u, 27.6 * u), QPointF(13.4 * u, 26 * u), QPointF(9.6 * u, 17.2 * u),
                            QPointF(17 * u, 16.4 * u)};
    QPainterPath shape;
    shape.addPolygon(outline);
    shape.closeSubpath();

    // Rasterised by pixel centres rather than antialiased: a pointer wants
    // hard edges, and the icon's low-colour images keep them.
    auto inside = [&](int x, int y) {
        // Pixels outside the image count as not inside, so the pointer's edge pixels on the image
        // border see an outside neighbour.
        return x >= 0 && y >= 0 && x < size && y < size && shape.contains(QPointF(x + 0.5, y + 0.5));
    };
    // True when any 4-neighbour's insideness equals wanted.
    auto touches = [&](int x, int y, bool wanted) {
        return inside(x - 1, y) == wanted || inside(x + 1, y) == wanted || inside(x, y - 1) == wanted
               || inside(x, y + 1) == wanted;
    };
    const QColor navy(10, 34, 128);
    const QColor top(92, 176, 255);
    const QColor bottom(16, 82, 226);
    QImage image = art::canvas(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            QColor colour = Qt::transparent;
            // Inside pixels on row 0, on column 0, or beside an outside pixel become the navy
            // outline.
            if (inside(x, y) && (x == 0 || y == 0 || touches(x, y, false))) {
                colour = navy;
            } else if (inside(x, y)) {
                // t goes from 0 at the top to 1 at 27 units; at size 32, rows from 27 down are the
                // full bottom colour.
                const qreal t = std::clamp(y / (27.0 * u), 0.0, 1.0);
                colour = QColor::fromRgbF(top.redF() + (bottom.redF() - top.redF()) * t,
                                          top.greenF() + (bottom.greenF() - top.greenF()) * t,
                                          top.blueF() + (bottom.blueF() - top.blueF()) * t);
                // A lit edge along the left side gives the arrow some depth.
                if (x == 1 && y > 1)
                    colour = colour.lighter(135);
            } else if (touches(x, y, true)) {
                // A white rim keeps the arrow visible over the dark photo.
                colour = Qt::white;
            }
            // Every pixel is written, so pixels outside the arrow and its rim are set to
            // transparent.
            image.setPixelColor(x, y, colour);
        }
    }
    // The upper edge is y = 16.4 / 17 * x, about 0.965x. At x = 0.5 it sits at y of about 0.48,
    // just above the centre 0.5, for every size.
    if (!inside(0, 0))
        throw std::logic_error("the arrow pointer's tip does not cover pixel (0,0)");
    return image;
}

QImage paintMusicNote(int size)
{
    QImage image = art::canvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const qreal pen = outlineWidth(size);

    const QPointF centre(s / 2, s / 2);
    // Subtracts half the pen and 1% of the size, so the outline stays inside the image. At size 32
    // this gives 16 - 0.5 - 0.32 = 15.18.
    const qreal radius = s / 2 - pen / 2 - s * 0.01;
    QLinearGradient disc(0, 0, s, s);
    disc.setColorAt(0.0, QColor(246, 92, 134));
    disc.setColorAt(1.0, QColor(110, 40, 176));
    painter.setPen(QPen(QColor(70, 18, 96), pen));
    painter.setBrush(disc);
    painter.drawEllipse(centre, radius, radius);
    if (size >= 32) {
        QLinearGradient gloss(0, s * 0.06, 0, s * 0.5);
        gloss.setColorAt(0.0, QColor(255, 255, 255, 110));
        gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gloss);
        painter.drawEllipse(QPointF(s / 2, s * 0.3), s * 0.34, s * 0.22);
    }

    // Two beamed quavers.
    QPainterPath notes;
    // Winding fill keeps the overlapping heads, stems and beam filled wherever they overlap.
    notes.setFillRule(Qt::WindingFill);
    // Keeps stems at least 1.2 pixels wide; at size 16, 0.065 * 16 = 1.04 is raised to 1.2.
    const qreal stem = std::max(1.2, s * 0.065);
    const QPointF head1(s * 0.35, s * 0.7);
    const QPointF head2(s * 0.66, s * 0.63);
    const qreal headRx = s * 0.12;
    const qreal headRy = s * 0.088;
    // Each head is tilted 22 degrees about its own centre.
    for (const QPointF& head : {head1, head2}) {
        QPainterPath ellipse;
        ellipse.addEllipse(QPointF(0, 0), headRx, headRy);
        QTransform transform;
        transform.translate(head.x(), head.y());
        transform.rotate(-22);
        notes.addPath(transform.map(ellipse));
    }
    // Stems stand near the right side of each head, at 0.86 of its horizontal radius.
    const qreal stem1X = head1.x() + headRx * 0.86;
    const qreal stem2X = head2.x() + headRx * 0.86;
    const qreal beam1Top = s * 0.24;
    const qreal beam2Top = s * 0.17;
    const qreal beamThickness = s * 0.12;
    // Each stem runs from its beam's top down to 0.2 of the head's vertical radius above the head
    // centre, so it joins the head.
    notes.addRect(QRectF(stem1X - stem, beam1Top, stem, head1.y() - beam1Top - headRy * 0.2));
    notes.addRect(QRectF(stem2X - stem, beam2Top, stem, head2.y() - beam2Top - headRy * 0.2));
    // The beam runs from the first stem's left edge to the second stem's right edge, rising from
    // 0.24 to 0.17 of the size.
    QPolygonF beam{QPointF(stem1X - stem, beam1Top), QPointF(stem2X, beam2Top), QPointF(stem2X, beam2Top + beamThickness),
                   QPointF(stem1X - stem, beam1Top + beamThickness)};
    notes.addPolygon(beam);
    // Replaces the overlapping subpaths with one outline.
    notes = notes.simplified();

    painter.setPen(Qt::NoPen);
    if (size >= 32) {
        painter.setBrush(QColor(40, 0, 60, 90));
        // The shadow is the same shape offset by 2% and 2.5% of the size.
        painter.drawPath(notes.translated(s * 0.02, s * 0.025));
    }
    painter.setBrush(QColor(255, 250, 252));
    painter.drawPath(notes);
    return image;
}

QImage paintReloadIcon(int size)
{
    QImage image = art::canvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const qreal pen = outlineWidth(size);

    // The ring's lowest edge ends just inside row 45 of 48, so the bottom
    // three rows of the 48-pixel images keep only a few pixels of the drawing.
    const QPointF centre(s * 0.5, s * 0.479);
    // The bottom reaches 0.479 + 0.369 + 0.0855 (half the band), about 0.934 of the size. At 48
    // that is 44.8, plus about 0.67 of outline.
    const qreal radius = s * 0.369;
    const qreal width = s * 0.171;
    // Angles count counterclockwise from three o'clock. The arc starts at 84 and runs 306 degrees
    // to 390, which is 30, leaving the gap between 30 and 84.
    constexpr qreal kGapStart = 30;
    constexpr qreal kGapEnd = 84;
    const QRectF ring(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);

    QPainterPath arc;
    arc.arcMoveTo(ring, kGapEnd);
    arc.arcTo(ring, kGapEnd, 360 - (kGapEnd - kGapStart));
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    // Stroking turns the arc into a filled band width wide; flat caps square off its ends.
    QPainterPath shape = stroker.createStroke(arc);

    // The arrowhead at the arc's end, pointing on round the circle.
    const qreal angle = qDegreesToRadians(kGapStart);
    // y is negated because screen y points down while Qt's angles turn counterclockwise.
    const QPointF end = centre + QPointF(radius * qCos(angle), -radius * qSin(angle));
    const QPointF outward(qCos(angle), -qSin(angle));
    // The derivative of the position with respect to the angle, pointing the way the arc travels,
    // on into the gap.
    const QPointF along(-qSin(angle), -qCos(angle));
    // The base spans one width to each side of the ring's centreline, twice the band, and the tip
    // lies 1.25 widths ahead.
    QPolygonF head{end + outward * width, end + along * width * 1.25, end - outward * width};
    QPainterPath headPath;
    headPath.addPolygon(head);
    headPath.closeSubpath();
    // Uniting the band and the head lets one outline be stroked around both.
    shape = shape.united(headPath).simplified();

    QLinearGradient fill(0, centre.y() - radius, 0, centre.y() + radius);
    fill.setColorAt(0.0, QColor(110, 224, 136));
    fill.setColorAt(1.0, QColor(22, 142, 74));
    painter.setPen(QPen(QColor(12, 84, 44), pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
    painter.drawPath(shape);
    if (size >= 48) {
        // A light line along the ring's upper inside edge.
        QPainterPath shine;
        // The shine runs a little inside the band's centreline, from 100 to 210 degrees, along the
        // upper left.
        const qreal inner = radius - width * 0.18;
        shine.arcMoveTo(QRectF(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner), 100);
        shine.arcTo(QRectF(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner), 100, 110);
        painter.setPen(QPen(QColor(255, 255, 255, 120), std::max(1.0, s * 0.03), Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shine);
    }
    return image;
}

} // namespace imagegenerator
