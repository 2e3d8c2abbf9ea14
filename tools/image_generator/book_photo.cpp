/*
 * Builds the 333 by 500 book photograph in layers. woodTable computes every table pixel straight
 * into an RGB32 image. paintBookPhoto then draws on it with one antialiased painter: a warm glow,
 * the faint lights, the book and the petals. It adds grain after the painter has ended. paintBook
 * wraps all its drawing in save and restore, so its rotation and clip never reach the petals drawn
 * after it. The vignette, book and glow centres sit close together, so the light falls on the
 * book.
 */
#include "tools/image_generator/art_kit.h"
#include "tools/image_generator/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>

namespace imagegenerator {

namespace {

constexpr int kPhotoWidth = 333;
constexpr int kPhotoHeight = 500;
// The main menu draws yellow and red text over the top of the photo, so the
// table stays in shadow down to about this row.
constexpr int kCalmRows = 160;

// A dark walnut table seen from above, lit from below the middle.
QImage woodTable()
{
    QImage image(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
    for (int y = 0; y < kPhotoHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Planks are 118 rows tall and shifted by 40 rows. Row 77 is still plank 0; row 78 gives
        // (78 + 40) / 118 = 1 and remainder 0, so rows 78 and 79 form a darkened seam.
        const int plank = (y + 40) / 118;
        const bool seam = (y + 40) % 118 < 2;
        for (int x = 0; x < kPhotoWidth; ++x) {
            // Shifts the grain phase by up to about 8 rows along x. Because plank enters the
            // phase, neighbouring planks do not line up.
            const qreal wobble = 6.0 * qSin(x * 0.011 + plank * 1.7) + 2.0 * qSin(x * 0.047 + plank);
            const qreal grain = 0.5 + 0.5 * qSin((y + wobble) * 0.9 + art::noise(x / 9, y / 3, plank) / 255.0);
            const qreal streak = art::noise(x / 23, y, 77 + plank) / 255.0;
            // With grain and streak each between 0 and 1, light ranges from 0.72 to 1.0 before the
            // seam darkening.
            qreal light = 0.72 + 0.18 * grain + 0.1 * streak;
            if (seam)
                light *= 0.45;

            // Shadowed top, a warm pool of light around the book, dark corners.
            const qreal top = std::clamp((y - kCalmRows + 40) / 160.0, 0.0, 1.0);
            // Smoothstep of top. Rows up to 120 (kCalmRows - 40) get 30% brightness, rows from 280
            // get full brightness, and the rows between ease from one to the other.
            const qreal shade = 0.30 + 0.70 * top * top * (3 - 2 * top);
            const qreal dx = (x - 166.0) / 260.0;
            const qreal dy = (y - 340.0) / 330.0;
            // At the centre (166, 340) the raw value is 1.15, clamped to 1. At corner (0, 0), dx
            // is about -0.64 and dy about -1.03, so 1.15 - 1.47 * 1.1 is about -0.47, clamped to
            // 0.35.
            const qreal vignette = std::clamp(1.15 - (dx * dx + dy * dy) * 1.1, 0.35, 1.0);
            const qreal k = light * shade * vignette;
            // The base colour (96, 54, 34) is scaled by k; std::min keeps each channel within a
            // byte.
            line[x] = qRgb(int(std::min(255.0, 96 * k)), int(std::min(255.0, 54 * k)), int(std::min(255.0, 34 * k)));
        }
    }
    return image;
}

// The leaf runs from the origin to (length, 0), bulging about half a length to each side. The
// transform rotates it by angle degrees about its base and then moves that base to at.
QPainterPath petal(QPointF at, qreal length, qreal angle)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.cubicTo(length * 0.3, -length * 0.55, length * 0.95, -length * 0.45, length, 0);
    path.cubicTo(length * 0.95, length * 0.4, length * 0.3, length * 0.5, 0, 0);
    QTransform transform;
    transform.translate(at.x(), at.y());
    transform.rotate(angle);
    return transform.map(path);
}

void paintPetals(QPainter& painter)
{
    struct Petal {
        qreal x;
        qreal y;
        qreal length;
        qreal angle;
    };
    // Each entry is x, y, length and angle in degrees. All bases lie at y 246 or lower, well below
    // kCalmRows, near the side and bottom edges.
    static const Petal petals[] = {{24, 300, 20, 20}, {38, 420, 17, 150}, {296, 246, 19, 200},
                                   {306, 446, 22, 70}, {18, 470, 15, 300}, {278, 488, 16, 110},
                                   {160, 490, 14, 260}};
    for (const Petal& p : petals) {
        const QPainterPath shape = petal(QPointF(p.x, p.y), p.length, p.angle);
        painter.setBrush(QColor(0, 0, 0, 90));
        // The shadow is the same shape nudged (2, 3), drawn first so the petal covers all but its
        // offset rim. The pen comes from the caller.
        painter.drawPath(shape.translated(2, 3));
        // The gradient is centred on the petal's base with radius length, so colour runs from dark
        // at the base to light at the tip.
        QRadialGradient fill(QPointF(p.x, p.y), p.length);
        fill.setColorAt(0.0, QColor(120, 8, 30));
        fill.setColorAt(0.7, QColor(186, 22, 52));
        fill.setColorAt(1.0, QColor(214, 60, 84));
        painter.setBrush(fill);
        painter.drawPath(shape);
    }
}

// Out-of-focus candle lights in the shadowed top, faint enough for text.
void paintBokeh(QPainter& painter)
{
    for (int i = 0; i < 9; ++i) {
        // Nine lights. With noise between 0 and 255, y = 12 + 130 * n / 255 stays between 12 and
        // 142, inside the shadowed rows above kCalmRows.
        const QPointF centre(kPhotoWidth * art::noise(i, 1, 500) / 255.0, 12 + 130 * art::noise(i, 2, 500) / 255.0);
        // Radius runs from 8 to 24 for the same noise range.
        const qreal radius = 8 + 16 * art::noise(i, 3, 500) / 255.0;
        QRadialGradient glow(centre, radius);
        // Alpha peaks at 20 of 255 and falls to 0 at the rim.
        glow.setColorAt(0.0, QColor(255, 170, 90, 20));
        glow.setColorAt(0.7, QColor(255, 150, 80, 12));
        glow.setColorAt(1.0, QColor(255, 150, 80, 0));
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius);
    }
}

void paintBook(QPainter& painter)
{
    const QSizeF coverSize(212, 312);
    const QPointF centre(168, 322);
    painter.save();
    // Rotates 3 degrees about the cover centre (168, 322). From here on, cover space has the front
    // board's top-left corner at (0, 0).
    painter.translate(centre);
    painter.rotate(-3);
    painter.translate(-coverSize.width() / 2, -coverSize.height() / 2);
    const QRectF cover(QPointF(0, 0), coverSize);

    // Soft shadow of the whole volume on the table.
    QImage shadow = art::canvas(int(coverSize.width()) + 60, int(coverSize.height()) + 60);
    {
        QPainter shadowPainter(&shadow);
        // The canvas has a 30-unit margin on every side, so the blur has room to spread. The dark
        // rectangle is 8 units larger than the cover.
        shadowPainter.fillRect(QRectF(30, 30, coverSize.width() + 8, coverSize.height() + 8), QColor(0, 0, 0, 200));
    }
    // The -30 cancels the margin, and +7 and +10 move the shadow right and down from the book.
    painter.drawImage(QPointF(-30 + 7, -30 + 10), art::blurred(shadow, 7));

    // Back board, page edges, then the front board.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 16, 40));
    // Offset (7, 7), the back board shows past the front board's right and bottom edges.
    painter.drawRoundedRect(cover.translated(7, 7), 3, 3);
    // The pages run from (6, 6) to (215, 315). That is 3 units beyond the 212 by 312 front board
    // and 4 inside the back board, which ends at (219, 319).
    const QRectF pages = cover.adjusted(6, 6, 3, 3);
    QLinearGradient paper(pages.topRight(), pages.bottomRight());
    paper.setColorAt(0.0, QColor(236, 222, 196));
    paper.setColorAt(1.0, QColor(196, 176, 146));
    painter.setBrush(paper);
    painter.drawRect(pages);
    painter.setPen(QPen(QColor(150, 128, 100, 120), 0.5));
    // d takes 1, 1.8, 2.6 and 3.4, giving four fine lines within the last 4 units of the right and
    // bottom page edges.
    for (qreal d = 1; d < 4; d += 0.8) {
        painter.drawLine(QPointF(pages.right() - 4 + d, pages.top() + 2), QPointF(pages.right() - 4 + d, pages.bottom()));
        painter.drawLine(QPointF(pages.left() + 2, pages.bottom() - 4 + d), QPointF(pages.right(), pages.bottom() - 4 + d));
    }

    // A ribbon marker slipping out at the foot of the pages.
    QPainterPath ribbon;
    // The ribbon starts at the cover's bottom edge between x 143 and 150 and hangs about 33 units
    // below it. It is drawn before the front board, which hides its top.
    ribbon.moveTo(150, coverSize.height());
    ribbon.cubicTo(156, coverSize.height() + 22, 176, coverSize.height() + 12, 184, coverSize.height() + 30);
    ribbon.lineTo(176, coverSize.height() + 33);
    ribbon.cubicTo(170, coverSize.height() + 20, 150, coverSize.height() + 26, 143, coverSize.height());
    ribbon.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(170, 20, 44));
    painter.drawPath(ribbon);

    painter.save();
    QPainterPath board;
    board.addRoundedRect(cover, 3, 3);
    // The clip keeps the cover art, hinge and gloss inside the rounded front board.
    painter.setClipPath(board);
    // The art is laid out in cover space, from (0, 0) to coverSize.
    art::paintCoverArt(painter, coverSize);
    // The hinge groove of a hard cover, and the gloss of the printed jacket.
    QLinearGradient hinge(0, 0, 18, 0);
    hinge.setColorAt(0.0, QColor(0, 0, 0, 120));
    hinge.setColorAt(0.6, QColor(0, 0, 0, 30));
    hinge.setColorAt(0.75, QColor(255, 255, 255, 40));
    hinge.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillRect(QRectF(0, 0, 18, coverSize.height()), hinge);
    QLinearGradient gloss(cover.topLeft(), cover.bottomRight());
    gloss.setColorAt(0.0, QColor(255, 255, 255, 0));
    gloss.setColorAt(0.38, QColor(255, 255, 255, 0));
    // The gloss is a single diagonal band, clear outside 0.38 to 0.56 and peaking at alpha 38 at
    // 0.46.
    gloss.setColorAt(0.46, QColor(255, 255, 255, 38));
    gloss.setColorAt(0.56, QColor(255, 255, 255, 0));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillRect(cover, gloss);
    // Drops the clip before the outline is stroked, so the outline is not cut in half by its own
    // edge.
    painter.restore();
    painter.setPen(QPen(QColor(20, 6, 20, 160), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(cover, 3, 3);

    // The publisher's name at the foot of the cover.
    QFont imprint = art::font(art::kBrandFamily, 10, QFont::DemiBold);
    imprint.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 230, 190, 230));
    painter.drawPath(art::centredText(imprint, QStringLiteral("DRAVIMO"), QPointF(coverSize.width() / 2 + 4, coverSize.height() - 3)));
    // Matches the save before the transforms, returning the painter to the caller's state.
    painter.restore();
}

} // namespace

// Order decides what lies on top: table, glow, lights, book, then petals over the book. Ending the
// painter finishes all drawing before art::addGrain works on the pixels.
QImage paintBookPhoto()
{
    QImage image = woodTable();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QRadialGradient warmth(QPointF(170, 330), 230);
    warmth.setColorAt(0.0, QColor(255, 180, 110, 46));
    warmth.setColorAt(1.0, QColor(255, 180, 110, 0));
    painter.fillRect(image.rect(), warmth);
    paintBokeh(painter);
    paintBook(painter);
    painter.setPen(Qt::NoPen);
    paintPetals(painter);
    painter.end();
    art::addGrain(image, 4, 333);
    return image;
}

} // namespace imagegenerator
