/*
 * Paints a 790 by 40 opaque strip in layers, starting with a horizontal gradient, a vertical
 * sheen, a pink glow centred on the part the menu shows, scattered stars and two gold rules. The
 * text and motifs are then drawn at fixed x positions: the novel's title on the left, the
 * publisher's emblem, brand and tagline offset from menuLeft, and the invitation beyond menuRight.
 * Text goes through drawText, which fills a glyph path over a one-pixel dark shadow. Grain is
 * added last, after the painter has ended, because addGrain rewrites the pixels directly.
 */
#include "ArtKit.h"
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

constexpr int bannerWidth = 790;
constexpr int bannerHeight = 40;
// The main menu shows only columns 200 to 534 of the strip, so the brand
// with its tagline sits there on its own; the splash shows the whole strip.
constexpr qreal menuLeft = 200;
// This bound is exclusive, so the visible span is columns 200 to 534, which is 335 pixels. The
// glow below centres on (200 + 535) / 2 = 367.5.
constexpr qreal menuRight = 535;
const QColor gold(242, 196, 104);

// The publisher's mark: an open book under a crescent, in a gold ring.
void paintEmblem(QPainter &painter, QPointF centre, qreal radius)
{
    // The gradient centre is shifted 0.3 radius up and left, and its radius is 1.4 times the
    // disc's. This makes the lighter stop fall toward the top-left of the disc. The gold pen draws
    // the ring around it.
    QRadialGradient disc(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.4);
    disc.setColorAt(0.0, QColor(120, 36, 92));
    disc.setColorAt(1.0, QColor(52, 14, 60));
    painter.setPen(QPen(gold, 1.6));
    painter.setBrush(disc);
    painter.drawEllipse(centre, radius, radius);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 240, 200));
    // The crescent's centre and radius are both 0.34 radius, so it sits in the upper half of the
    // disc. With radius 14, it is centred 4.76 above the middle and is 4.76 in radius.
    painter.drawPath(ArtKit::crescent(centre + QPointF(0, -radius * 0.34), radius * 0.34));

    // The book spans from 0.05 to 0.55 radius below the centre and 0.62 radius to each side. The
    // spine points sit 0.08 radius inside the top and bottom edges, and the page tops arch up
    // through controls 0.1 radius above bookTop, giving the open V of two pages.
    const qreal bookTop = centre.y() + radius * 0.05;
    const qreal bookBottom = centre.y() + radius * 0.55;
    const qreal half = radius * 0.62;
    QPainterPath pages;
    pages.moveTo(centre.x(), bookTop + radius * 0.08);
    pages.quadTo(centre.x() - half * 0.5, bookTop - radius * 0.1, centre.x() - half, bookTop);
    pages.lineTo(centre.x() - half, bookBottom - radius * 0.08);
    pages.quadTo(centre.x() - half * 0.5, bookBottom - radius * 0.16, centre.x(), bookBottom);
    pages.quadTo(centre.x() + half * 0.5, bookBottom - radius * 0.16, centre.x() + half, bookBottom - radius * 0.08);
    pages.lineTo(centre.x() + half, bookTop);
    pages.quadTo(centre.x() + half * 0.5, bookTop - radius * 0.1, centre.x(), bookTop + radius * 0.08);
    pages.closeSubpath();
    painter.setBrush(gold);
    painter.drawPath(pages);
    painter.setPen(QPen(QColor(80, 24, 60), 0.9));
    // A thin dark line down the middle marks the spine between the two gold pages.
    painter.drawLine(QPointF(centre.x(), bookTop + radius * 0.1), QPointF(centre.x(), bookBottom - radius * 0.04));
}

// The text becomes a path whose baseline starts at baselineLeft. A black copy at alpha 110, offset
// by (1, 1), is drawn first as a shadow. The painter is left with no pen and the caller's brush.
void drawText(QPainter &painter, const QFont &font, const QString &text, QPointF baselineLeft, const QBrush &brush)
{
    QPainterPath path;
    path.addText(baselineLeft, font, text);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 110));
    painter.drawPath(path.translated(1, 1));
    painter.setBrush(brush);
    painter.drawPath(path);
}

} // namespace

QImage paintBanner()
{
    // RGB32 has no alpha, and the first fill covers every pixel, so no uninitialised memory shows
    // through.
    QImage image(bannerWidth, bannerHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient base(0, 0, bannerWidth, 0);
    base.setColorAt(0.0, QColor(30, 10, 46));
    base.setColorAt(0.46, QColor(84, 22, 74));
    base.setColorAt(1.0, QColor(34, 12, 50));
    painter.fillRect(image.rect(), base);
    QLinearGradient sheen(0, 0, 0, bannerHeight);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 34));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    sheen.setColorAt(1.0, QColor(0, 0, 0, 60));
    painter.fillRect(image.rect(), sheen);
    // The glow has radius 190 around (367.5, 18) and fades to transparent. It lightens the area
    // the menu shows.
    QRadialGradient spot(QPointF((menuLeft + menuRight) / 2, 18), 190);
    spot.setColorAt(0.0, QColor(200, 70, 130, 70));
    spot.setColorAt(1.0, QColor(200, 70, 130, 0));
    painter.fillRect(image.rect(), spot);
    // 70 stars with seed 790, kept 2 pixels inside the top and bottom edges. The same seed gives
    // the same stars on every run.
    ArtKit::paintStars(painter, QRectF(0, 2, bannerWidth, bannerHeight - 4), 70, 790, QColor(255, 236, 200));

    // Gold rules along both edges.
    painter.fillRect(QRectF(0, 1, bannerWidth, 1), gold);
    // The lower rule sits at y 37 (40 - 3) and uses a darker gold than the top rule at y 1.
    painter.fillRect(QRectF(0, bannerHeight - 3, bannerWidth, 1), gold.darker(130));

    // Left: the novel, in script beside a small moon.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 240, 200));
    // A moon of radius 9 at x 22, whose right edge is x 31, leaves a small gap before the title,
    // whose baseline starts at x 38.
    painter.drawPath(ArtKit::crescent(QPointF(22, 19), 9));
    QLinearGradient titleGold(0, 6, 0, 32);
    titleGold.setColorAt(0.0, QColor(255, 240, 190));
    titleGold.setColorAt(1.0, QColor(226, 160, 70));
    drawText(painter, ArtKit::font(ArtKit::scriptFamily, 28), QStringLiteral("Marvelune"), QPointF(38, 28), titleGold);
    painter.setBrush(gold);
    // The heart at x 168 is placed for the title's expected width. It does not move if the title
    // measures differently.
    painter.drawPath(ArtKit::heart(QPointF(168, 19), 9));

    // Middle: the publisher's brand and tagline, readable alone in the menu.
    paintEmblem(painter, QPointF(menuLeft + 22, 19), 14);
    QFont brand = ArtKit::font(ArtKit::brandFamily, 25, QFont::DemiBold);
    brand.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    QLinearGradient brandFill(0, 8, 0, 30);
    brandFill.setColorAt(0.0, QColor(255, 255, 255));
    brandFill.setColorAt(1.0, QColor(250, 214, 160));
    drawText(painter, brand, QStringLiteral("Dravimo"), QPointF(menuLeft + 44, 28), brandFill);
    painter.fillRect(QRectF(menuLeft + 158, 10, 1.2, 19), gold);
    QFont tagline = ArtKit::font(ArtKit::serifFamily, 14, QFont::Normal, true);
    drawText(painter, tagline, QStringLiteral("Nepali novels to hear"), QPointF(menuLeft + 168, 24),
             QColor(255, 214, 226));

    // Right: what the listener does here.
    painter.setBrush(gold);
    // The heart at x 553 and the text from x 571 lie right of column 534. The menu therefore never
    // shows them; only the full strip does.
    painter.drawPath(ArtKit::heart(QPointF(menuRight + 18, 19), 9));
    QFont invitation = ArtKit::font(ArtKit::serifFamily, 15, QFont::Bold);
    drawText(painter, invitation, QStringLiteral("Listen to every episode online"), QPointF(menuRight + 36, 24),
             QColor(255, 236, 206));
    painter.end();
    // Grain of amplitude 2 with seed 40 is added after painter.end(), so the painter no longer
    // holds the image while its scanlines are rewritten.
    ArtKit::addGrain(image, 2, 40);
    return image;
}
