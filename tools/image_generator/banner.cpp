/*
 * Paints a 790 by 40 opaque strip, with text and motifs placed from measured sizes rather than
 * fixed offsets. Each piece of lettering is first laid out as a Caption, a positioned glyph path
 * with its brush. The emblem, brand, divider and tagline are then moved as one group centred in
 * the columns the menu shows. Because all caption positions are known before anything is drawn,
 * the star field can be clipped away from the lettering and emblem. Drawing then goes background,
 * clipped stars, rules, left group, middle group, right group, and finally grain once the painter
 * has ended.
 */
#include "tools/image_generator/art_kit.h"
#include "tools/image_generator/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRegion>

namespace imagegenerator {

namespace {

constexpr int kBannerWidth = 790;
constexpr int kBannerHeight = 40;
// The main menu shows only columns 200 to 534 of the strip, so the brand
// with its tagline sits there on its own; the splash shows the whole strip.
constexpr qreal kMenuLeft = 200;
constexpr qreal kMenuRight = 535;
// The same gold is used for the rules, the emblem's ring and pages, the hearts and the divider.
const QColor kGold(242, 196, 104);

// The publisher's mark: an open book under a crescent, in a gold ring.
void paintEmblem(QPainter& painter, QPointF centre, qreal radius)
{
    QRadialGradient disc(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.4);
    disc.setColorAt(0.0, QColor(120, 36, 92));
    disc.setColorAt(1.0, QColor(52, 14, 60));
    painter.setPen(QPen(kGold, 1.6));
    painter.setBrush(disc);
    painter.drawEllipse(centre, radius, radius);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 240, 200));
    painter.drawPath(art::crescent(centre + QPointF(0, -radius * 0.34), radius * 0.34));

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
    painter.setBrush(kGold);
    painter.drawPath(pages);
    painter.setPen(QPen(QColor(80, 24, 60), 0.9));
    painter.drawLine(QPointF(centre.x(), bookTop + radius * 0.1), QPointF(centre.x(), bookBottom - radius * 0.04));
}

// A text path already placed in banner coordinates, together with the brush that fills it.
struct Caption {
    QPainterPath path;
    QBrush brush;
};

// After addText, the path is shifted so that its ink's left edge, rather than the pen origin,
// lands on `left`. For example, if the ink starts at 1.5 and left is 38, the path moves by 36.5.
Caption caption(const QFont& font, const QString& text, qreal left, qreal baseline, const QBrush& brush)
{
    QPainterPath path;
    path.addText(QPointF(0, baseline), font, text);
    path.translate(left - path.boundingRect().left(), 0);
    return {path, brush};
}

// Draws a black shadow at alpha 110, offset by (1, 1), then the caption in its own brush. The
// painter is left with no pen.
void drawCaption(QPainter& painter, const Caption& caption)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 110));
    painter.drawPath(caption.path.translated(1, 1));
    painter.setBrush(caption.brush);
    painter.drawPath(caption.path);
}

} // namespace

QImage paintBanner()
{
    QImage image(kBannerWidth, kBannerHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient base(0, 0, kBannerWidth, 0);
    base.setColorAt(0.0, QColor(30, 10, 46));
    base.setColorAt(0.46, QColor(84, 22, 74));
    base.setColorAt(1.0, QColor(34, 12, 50));
    painter.fillRect(image.rect(), base);
    QLinearGradient sheen(0, 0, 0, kBannerHeight);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 34));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    sheen.setColorAt(1.0, QColor(0, 0, 0, 60));
    painter.fillRect(image.rect(), sheen);
    QRadialGradient spot(QPointF((kMenuLeft + kMenuRight) / 2, 18), 190);
    spot.setColorAt(0.0, QColor(200, 70, 130, 70));
    spot.setColorAt(1.0, QColor(200, 70, 130, 0));
    painter.fillRect(image.rect(), spot);

    // Left: the novel, in script beside a small moon.
    QLinearGradient titleGold(0, 6, 0, 32);
    titleGold.setColorAt(0.0, QColor(255, 240, 190));
    titleGold.setColorAt(1.0, QColor(226, 160, 70));
    const Caption title = caption(art::font(art::kScriptFamily, 28), QStringLiteral("Marvelune"), 38, 28, titleGold);

    // Middle: the publisher's brand and tagline, centred in the part the
    // menu shows so that they read on their own there.
    QFont brandFont = art::font(art::kBrandFamily, 25, QFont::DemiBold);
    brandFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    QLinearGradient brandFill(0, 8, 0, 30);
    brandFill.setColorAt(0.0, QColor(255, 255, 255));
    brandFill.setColorAt(1.0, QColor(250, 214, 160));
    // The brand and tagline are laid out at x 0 only to measure them. They are moved once the
    // whole group's width is known.
    Caption brand = caption(brandFont, QStringLiteral("Dravimo"), 0, 28, brandFill);
    Caption tagline = caption(art::font(art::kSerifFamily, 14, QFont::Normal, true),
                              QStringLiteral("Nepali novels, read aloud"), 0, 24, QColor(255, 214, 226));
    constexpr qreal kEmblemRadius = 14;
    constexpr qreal kGap = 9;
    // The group's width is the emblem diameter 28, a 9 gap, the brand, another gap, a 1-pixel
    // divider, a gap and the tagline. With a 100-wide brand and a 150-wide tagline, that is 306,
    // so groupLeft = (735 - 306) / 2 = 214.5.
    const qreal groupWidth = 2 * kEmblemRadius + kGap + brand.path.boundingRect().width() + 2 * kGap + 1
                             + tagline.path.boundingRect().width();
    const qreal groupLeft = (kMenuLeft + kMenuRight - groupWidth) / 2;
    const QPointF emblemCentre(groupLeft + kEmblemRadius, 19);
    // Each piece is placed from the right edge of the one before it. The tagline therefore follows
    // the brand's measured width rather than a fixed column.
    brand.path.translate(emblemCentre.x() + kEmblemRadius + kGap - brand.path.boundingRect().left(), 0);
    const qreal dividerX = brand.path.boundingRect().right() + kGap;
    tagline.path.translate(dividerX + 1 + kGap - tagline.path.boundingRect().left(), 0);

    // Right: what the listener does here.
    const Caption invitation = caption(art::font(art::kSerifFamily, 15, QFont::Bold),
                                       QStringLiteral("Listen to every episode online"), kMenuRight + 36, 24,
                                       QColor(255, 236, 206));

    // Stars everywhere but behind the lettering.
    QRegion sky(image.rect());
    for (const Caption* c : std::initializer_list<const Caption*>{&title, &brand, &tagline, &invitation})
        sky -= c->path.boundingRect().adjusted(-4, -4, 4, 4).toAlignedRect();
    sky -= QRect(int(groupLeft) - 4, 0, int(2 * kEmblemRadius) + 8, kBannerHeight);
    painter.setClipRegion(sky);
    // 80 stars with seed 790, kept 3 pixels inside the top and bottom edges. Clipping is turned
    // off afterwards so the rules and lettering are drawn in full.
    art::paintStars(painter, QRectF(0, 3, kBannerWidth, kBannerHeight - 6), 80, 790, QColor(255, 236, 200));
    painter.setClipping(false);

    // Gold rules along both edges.
    painter.fillRect(QRectF(0, 1, kBannerWidth, 1), kGold);
    painter.fillRect(QRectF(0, kBannerHeight - 3, kBannerWidth, 1), kGold.darker(130));

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 240, 200));
    painter.drawPath(art::crescent(QPointF(22, 19), 9));
    drawCaption(painter, title);
    painter.setBrush(kGold);
    // The heart is placed 16 pixels past the right end of the title's ink, so it follows the title
    // if the font's width changes.
    painter.drawPath(art::heart(QPointF(title.path.boundingRect().right() + 16, 19), 9));

    paintEmblem(painter, emblemCentre, kEmblemRadius);
    drawCaption(painter, brand);
    painter.fillRect(QRectF(dividerX, 10, 1.2, 19), kGold);
    drawCaption(painter, tagline);

    painter.setPen(Qt::NoPen);
    painter.setBrush(kGold);
    // The heart at x 553 and the invitation from x 571 lie outside the columns the menu shows.
    painter.drawPath(art::heart(QPointF(kMenuRight + 18, 19), 9));
    drawCaption(painter, invitation);
    painter.end();
    // Grain of amplitude 2 with seed 40 is added after painter.end(), so the pixels are rewritten
    // only once the painter has released the image.
    art::addGrain(image, 2, 40);
    return image;
}

} // namespace imagegenerator
