/*
 * Drawing helpers shared by the image generator, kept deterministic so pictures repeat across
 * runs. A fixed integer hash, noise, drives film grain, star placement and the town's lit windows;
 * fonts are looked up by family with a one-time warning when another face is substituted. The file
 * also provides a three-pass box blur over premultiplied pixels, plain path builders (crescent,
 * heart, sparkle, centred text, stupa, pagoda) and prayer-flag strings. paintCoverArt composes all
 * of these into the cover scene, scaling every length by the width over 336. Both paintStars and
 * paintCoverArt save and restore the painter, so the caller's state survives them.
 */
#include "tools/image_generator/art_kit.h"

#include <QFontInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QSet>

#include <algorithm>
#include <cstdio>

namespace imagegenerator::art {

// Builds the font with a pixel size, no hinting and antialiasing preferred. It then asks QFontInfo
// which family actually matched. The requested font is returned either way; a mismatch only prints
// a warning.
QFont font(const QString& family, int pixelSize, QFont::Weight weight, bool italic)
{
    QFont result(family);
    result.setPixelSize(pixelSize);
    result.setWeight(weight);
    result.setItalic(italic);
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setStyleStrategy(QFont::PreferAntialias);

    // Holds requested families that have already been warned about, for the whole run, so each
    // missing family is reported once however often it is asked for.
    static QSet<QString> warned;
    // Families found twice report their foundry too, as in "P052 [urw]".
    const QString found = QFontInfo(result).family().section(QStringLiteral(" ["), 0, 0);
    if (found.compare(family, Qt::CaseInsensitive) != 0 && !warned.contains(family)) {
        warned.insert(family);
        std::fprintf(stderr, "warning: font family \"%s\" is missing, using \"%s\"; the pictures will differ\n",
                     qPrintable(family), qPrintable(found));
    }
    return result;
}

QImage canvas(int width, int height)
{
    // Premultiplied ARGB filled with transparent, so drawing composites correctly and untouched
    // pixels stay fully clear.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

int noise(int x, int y, quint32 seed)
{
    // Multiplication binds tighter than XOR, so x, y and seed are each multiplied by their own odd
    // constant before they are combined. Alternating xor-shifts and multiplies then spread the
    // bits. The result depends only on the three inputs.
    quint32 h = quint32(x) * 0x9E3779B1u ^ quint32(y) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Only the low 8 bits are kept, giving the documented range 0..255.
    return int(h & 0xff);
}

// Scanlines are read as QRgb, so the image must use 32 bits per pixel. The same delta is added to
// red, green and blue, each clamped to 0..255, and alpha is kept.
void addGrain(QImage& image, int amplitude, quint32 seed)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Integer division truncates toward zero. With amplitude 2, noise 0 gives -128 * 2 /
            // 128 = -2 and noise 255 gives 127 * 2 / 128 = 1, so the shift runs from -2 to +1.
            const int delta = (noise(x, y, seed) - 128) * amplitude / 128;
            const QRgb p = line[x];
            line[x] = qRgba(std::clamp(qRed(p) + delta, 0, 255), std::clamp(qGreen(p) + delta, 0, 255),
                            std::clamp(qBlue(p) + delta, 0, 255), qAlpha(p));
        }
    }
}

namespace {

// One horizontal and one vertical running-sum pass over premultiplied pixels.
void boxBlur(QImage& image, int radius)
{
    const int w = image.width();
    const int h = image.height();
    const int span = 2 * radius + 1;
    QImage source = image.copy();
    auto blurLine = [&](auto pixelAt, auto store, int length) {
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](QRgb p, int sign) {
            sum[0] += sign * qRed(p);
            sum[1] += sign * qGreen(p);
            sum[2] += sign * qBlue(p);
            sum[3] += sign * qAlpha(p);
        };
        // The sum starts with pixels -radius..radius clamped to the line, so edge pixels are
        // repeated. With radius 1 the first sum is p0 + p0 + p1.
        for (int i = -radius; i <= radius; ++i)
            add(pixelAt(std::clamp(i, 0, length - 1)), 1);
        for (int i = 0; i < length; ++i) {
            store(i, qRgba(sum[0] / span, sum[1] / span, sum[2] / span, sum[3] / span));
            // Sliding the window drops pixel i - radius and adds pixel i + radius + 1, so each
            // pixel costs constant work whatever the radius. Averages are truncated by integer
            // division.
            add(pixelAt(std::clamp(i - radius, 0, length - 1)), -1);
            add(pixelAt(std::clamp(i + radius + 1, 0, length - 1)), 1);
        }
    };
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        blurLine([in](int i) { return in[i]; }, [out](int i, QRgb p) { out[i] = p; }, w);
    }
    // The source is copied again so the vertical pass reads the horizontally blurred pixels and
    // not the original ones.
    source = image.copy();
    for (int x = 0; x < w; ++x) {
        blurLine([&source, x](int i) { return reinterpret_cast<const QRgb*>(source.constScanLine(i))[x]; },
                 [&image, x](int i, QRgb p) { reinterpret_cast<QRgb*>(image.scanLine(i))[x] = p; }, h);
    }
}

} // namespace

// Converting to premultiplied first lets transparent pixels contribute no colour, so edges do not
// pick up a dark fringe. Three box passes approximate a Gaussian falloff.
QImage blurred(const QImage& image, int radius)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int pass = 0; pass < 3; ++pass)
        boxBlur(result, radius);
    return result;
}

// The bite circle is 0.86 radius, shifted 0.42 radius left and 0.22 radius up, leaving a lit limb
// on the lower right. With radius 9, the bite is centred at (-3.78, -1.98) from the disc's centre
// and is 7.74 in radius.
QPainterPath crescent(QPointF centre, qreal radius)
{
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    QPainterPath bite;
    bite.addEllipse(centre + QPointF(-radius * 0.42, -radius * 0.22), radius * 0.86, radius * 0.86);
    return disc.subtracted(bite);
}

QPainterPath heart(QPointF centre, qreal width)
{
    // With s at half the width, the point sits 0.95 s below centre, the side lobes reach x ± s,
    // and the notch dips to 0.45 s above centre. The left half is drawn first and the right half
    // mirrors it.
    const qreal s = width / 2.0;
    const qreal x = centre.x();
    const qreal y = centre.y();
    QPainterPath path;
    path.moveTo(x, y + s * 0.95);
    path.cubicTo(x - s * 0.35, y + s * 0.55, x - s, y + s * 0.2, x - s, y - s * 0.3);
    path.cubicTo(x - s, y - s * 0.85, x - s * 0.25, y - s * 1.0, x, y - s * 0.45);
    path.cubicTo(x + s * 0.25, y - s * 1.0, x + s, y - s * 0.85, x + s, y - s * 0.3);
    path.cubicTo(x + s, y + s * 0.2, x + s * 0.35, y + s * 0.55, x, y + s * 0.95);
    path.closeSubpath();
    return path;
}

QPainterPath sparkle(QPointF centre, qreal radius)
{
    // The four tips lie on the axes at distance radius. Each curve bends through a control point
    // at (± waist, ± waist), with waist at 0.18 radius, which pinches the sides toward the centre.
    const qreal waist = radius * 0.18;
    QPainterPath path;
    path.moveTo(centre + QPointF(0, -radius));
    path.quadTo(centre + QPointF(waist, -waist), centre + QPointF(radius, 0));
    path.quadTo(centre + QPointF(waist, waist), centre + QPointF(0, radius));
    path.quadTo(centre + QPointF(-waist, waist), centre + QPointF(-radius, 0));
    path.quadTo(centre + QPointF(-waist, -waist), centre + QPointF(0, -radius));
    path.closeSubpath();
    return path;
}

QPainterPath centredText(const QFont& font, const QString& text, QPointF baselineCentre)
{
    QPainterPath path;
    // addText at y 0 puts the baseline at 0. After the shift, the ink's horizontal centre lies on
    // baselineCentre.x and the baseline lies on baselineCentre.y.
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    path.translate(baselineCentre.x() - bounds.center().x(), baselineCentre.y());
    return path;
}

void paintStars(QPainter& painter, const QRectF& area, int count, quint32 seed, const QColor& colour)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        // For star i, noise rows 1, 2 and 3 give its x fraction, y fraction and strength. Keeping
        // the seed the same keeps the first stars the same even if count changes.
        const qreal x = area.left() + area.width() * noise(i, 1, seed) / 255.0;
        const qreal y = area.top() + area.height() * noise(i, 2, seed) / 255.0;
        const int strength = noise(i, 3, seed);
        QColor star = colour;
        // Alpha runs from 0.25 at strength 0 to 1.0 at strength 255. The size steps from 0.6 to
        // 0.9 above strength 150 and to 1.3 above 235.
        star.setAlphaF(0.25 + 0.75 * strength / 255.0);
        painter.setBrush(star);
        const qreal r = strength > 235 ? 1.3 : (strength > 150 ? 0.9 : 0.6);
        painter.drawEllipse(QPointF(x, y), r, r);
    }
    painter.restore();
}

namespace {

// Boudhanath-like stupa: white dome, gilded tower with the painted eyes
// suggested by a band, a spire, resting on terraces.
QPainterPath stupa(qreal cx, qreal ground, qreal s)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(QRectF(cx - 40 * s, ground - 8 * s, 80 * s, 8 * s));
    path.addRect(QRectF(cx - 32 * s, ground - 14 * s, 64 * s, 7 * s));
    QPainterPath dome;
    dome.moveTo(cx - 28 * s, ground - 13 * s);
    dome.cubicTo(cx - 27 * s, ground - 40 * s, cx + 27 * s, ground - 40 * s, cx + 28 * s, ground - 13 * s);
    dome.closeSubpath();
    path.addPath(dome);
    path.addRect(QRectF(cx - 7 * s, ground - 44 * s, 14 * s, 11 * s));
    QPainterPath spire;
    spire.moveTo(cx - 6 * s, ground - 44 * s);
    spire.lineTo(cx, ground - 72 * s);
    spire.lineTo(cx + 6 * s, ground - 44 * s);
    spire.closeSubpath();
    path.addPath(spire);
    path.addRect(QRectF(cx - 0.8 * s, ground - 78 * s, 1.6 * s, 7 * s));
    return path.simplified();
}

// A three-tiered pagoda temple with upturned eaves.
QPainterPath pagoda(qreal cx, qreal ground, qreal s)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(QRectF(cx - 24 * s, ground - 8 * s, 48 * s, 8 * s));
    qreal base = ground - 8 * s;
    qreal half = 17 * s;
    for (int tier = 0; tier < 3; ++tier) {
        const qreal wall = 9 * s;
        path.addRect(QRectF(cx - half * 0.72, base - wall, half * 1.44, wall));
        const qreal eave = base - wall;
        const qreal roofTop = eave - 10 * s;
        QPainterPath roof;
        roof.moveTo(cx - half * 1.35, eave - 2 * s);
        roof.quadTo(cx - half * 1.05, eave + 1 * s, cx - half * 0.95, eave);
        roof.lineTo(cx + half * 0.95, eave);
        roof.quadTo(cx + half * 1.05, eave + 1 * s, cx + half * 1.35, eave - 2 * s);
        roof.lineTo(cx + half * 0.45, roofTop);
        roof.lineTo(cx - half * 0.45, roofTop);
        roof.closeSubpath();
        path.addPath(roof);
        base = roofTop;
        half *= 0.72;
    }
    path.addRect(QRectF(cx - 1.2 * s, base - 9 * s, 2.4 * s, 9 * s));
    path.addEllipse(QPointF(cx, base - 10 * s), 2.2 * s, 2.2 * s);
    return path.simplified();
}

void paintPrayerFlags(QPainter& painter, QPointF from, QPointF to, qreal s, int count)
{
    static const QColor flagColours[] = {QColor(70, 120, 220), QColor(240, 240, 235), QColor(220, 60, 60),
                                         QColor(70, 170, 90), QColor(245, 200, 60)};
    // The control point lies midway across and 12 s below the lower end, so the string sags
    // between its two ends.
    const QPointF control((from.x() + to.x()) / 2, std::max(from.y(), to.y()) + 12 * s);
    QPainterPath line(from);
    line.quadTo(control, to);
    painter.setPen(QPen(QColor(30, 18, 40, 200), 0.7 * s));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    painter.setPen(Qt::NoPen);
    // Flags hang at the count - 1 interior fractions i / count. Their colour is indexed by i % 5
    // starting from i = 1. Each flag hangs 4.2 s down from its point on the string. The painter is
    // left with no pen.
    for (int i = 1; i < count; ++i) {
        const QPointF p = line.pointAtPercent(qreal(i) / count);
        QColor c = flagColours[i % 5];
        c.setAlpha(215);
        painter.setBrush(c);
        painter.drawRect(QRectF(p.x() - 1.6 * s, p.y(), 3.2 * s, 4.2 * s));
    }
}

} // namespace

// s is the width over 336, so a 336-wide cover has s = 1. The clip keeps every layer inside (0, 0)
// to size.
void paintCoverArt(QPainter& painter, const QSizeF& size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal s = w / 336.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRectF(0, 0, w, h));

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(10, 14, 48));
    sky.setColorAt(0.45, QColor(40, 24, 92));
    sky.setColorAt(0.78, QColor(118, 42, 112));
    sky.setColorAt(1.0, QColor(214, 96, 110));
    painter.fillRect(QRectF(0, 0, w, h), sky);

    QRadialGradient dusk(QPointF(w * 0.5, h * 1.02), w * 0.75);
    dusk.setColorAt(0.0, QColor(255, 170, 120, 150));
    dusk.setColorAt(1.0, QColor(255, 170, 120, 0));
    painter.fillRect(QRectF(0, 0, w, h), dusk);

    // No stars behind the author's name, which is small enough to get lost among them.
    QPainterPath starry;
    starry.addRect(QRectF(0, 0, w, h));
    QPainterPath authorBand;
    authorBand.addRect(QRectF(w * 0.28, h * 0.035, w * 0.44, h * 0.075));
    painter.save();
    painter.setClipPath(starry.subtracted(authorBand), Qt::IntersectClip);
    // The star count scales with area: 90 × w × h / 336², which is 90 at 336 by 336. Stars fill
    // only the upper 62 percent of the height. The inner save and restore limit the author-band
    // clip to the stars.
    paintStars(painter, QRectF(0, 0, w, h * 0.62), int(90 * w * h / (336.0 * 336.0)), 7, QColor(255, 248, 225));
    painter.restore();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 244, 214, 220));
    painter.drawPath(sparkle(QPointF(w * 0.16, h * 0.16), 5 * s));
    painter.drawPath(sparkle(QPointF(w * 0.08, h * 0.34), 3.5 * s));
    painter.drawPath(sparkle(QPointF(w * 0.90, h * 0.40), 4 * s));

    // The moon that gives the novel its name, with a soft halo.
    const QPointF moon(w * 0.76, h * 0.2);
    const qreal moonRadius = 30 * s;
    QRadialGradient halo(moon, moonRadius * 3.2);
    halo.setColorAt(0.0, QColor(255, 236, 190, 120));
    halo.setColorAt(1.0, QColor(255, 236, 190, 0));
    painter.setBrush(halo);
    // The halo is a disc of 3.2 times the moon's radius whose gradient fades to transparent at its
    // rim.
    painter.drawEllipse(moon, moonRadius * 3.2, moonRadius * 3.2);
    QRadialGradient moonFill(moon + QPointF(moonRadius * 0.4, moonRadius * 0.2), moonRadius * 1.2);
    moonFill.setColorAt(0.0, QColor(255, 251, 232));
    moonFill.setColorAt(1.0, QColor(246, 214, 140));
    painter.setBrush(moonFill);
    painter.drawPath(crescent(moon, moonRadius));

    // Skyline: hills, the stupa and a pagoda joined by prayer flags.
    const qreal ground = h - 14 * s;
    QPainterPath hills;
    hills.moveTo(0, h);
    hills.lineTo(0, ground - 22 * s);
    hills.cubicTo(w * 0.22, ground - 44 * s, w * 0.45, ground - 8 * s, w * 0.62, ground - 26 * s);
    hills.cubicTo(w * 0.78, ground - 42 * s, w * 0.9, ground - 20 * s, w, ground - 30 * s);
    hills.lineTo(w, h);
    hills.closeSubpath();
    painter.setBrush(QColor(74, 30, 86, 200));
    painter.drawPath(hills);

    const QColor silhouette(28, 12, 40);
    const QPointF stupaTop(w * 0.27, ground - 78 * s);
    const QPointF pagodaTop(w * 0.76, ground - 67 * s);
    // The flags are drawn before the buildings so that the stupa, pagoda and ground cover their
    // ends. They start 3 s below the stupa's finial top at ground - 78 s.
    paintPrayerFlags(painter, QPointF(stupaTop.x(), stupaTop.y() + 3 * s), QPointF(-2 * s, ground - 36 * s), s, 7);
    paintPrayerFlags(painter, QPointF(stupaTop.x(), stupaTop.y() + 3 * s), QPointF(w * 0.52, ground - 20 * s), s, 9);
    paintPrayerFlags(painter, QPointF(w * 0.52, ground - 20 * s), QPointF(pagodaTop.x(), pagodaTop.y() + 6 * s), s, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(silhouette);
    painter.drawPath(stupa(w * 0.27, ground, s));
    painter.drawPath(pagoda(w * 0.76, ground, s));
    // The solid ground band is filled last among the skyline shapes and hides the lower parts of
    // the hills and strings.
    painter.fillRect(QRectF(0, ground, w, h - ground), silhouette);
    // Lit windows of the town.
    painter.setBrush(QColor(255, 200, 110, 230));
    for (int i = 0; i < 14; ++i) {
        // Fourteen windows, with noise seed 11, spread from 4 to 96 percent of the width. The y
        // offset is (3 + noise % 6) s, which is 3 to 8 s below the ground line.
        const qreal x = w * (0.04 + 0.92 * noise(i, 5, 11) / 255.0);
        painter.drawRect(QRectF(x, ground + (3 + noise(i, 6, 11) % 6) * s, 2.2 * s, 2.2 * s));
    }

    // Title, in gold with a dark shadow so that it stands off the sky.
    const QPointF titleBase(w * 0.5, h * 0.55);
    // The font size is int(84 * s), so it is truncated to whole pixels.
    const QPainterPath title = centredText(font(kScriptFamily, int(84 * s)), QStringLiteral("Marvelune"), titleBase);
    painter.setBrush(QColor(12, 4, 24, 150));
    // The dark shadow is offset by (2.2 s, 2.6 s), and the gold gradient spans from 52 s above to
    // 12 s below the baseline. The outline pass uses NoBrush so it only strokes.
    painter.drawPath(title.translated(2.2 * s, 2.6 * s));
    QLinearGradient gold(0, titleBase.y() - 52 * s, 0, titleBase.y() + 12 * s);
    gold.setColorAt(0.0, QColor(255, 244, 196));
    gold.setColorAt(0.5, QColor(246, 196, 92));
    gold.setColorAt(1.0, QColor(206, 134, 52));
    painter.setBrush(gold);
    painter.drawPath(title);
    painter.setPen(QPen(QColor(120, 60, 20, 160), 0.6 * s));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(title);

    // Author above, subtitle and a flourish with a heart below the title.
    QFont author = font(kSerifFamily, int(14 * s));
    author.setLetterSpacing(QFont::AbsoluteSpacing, 5 * s);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 226, 170, 235));
    // The baseline at 0.085 h lies inside the band from 0.035 h to 0.11 h that the stars were
    // clipped away from.
    painter.drawPath(centredText(author, QStringLiteral("KELVARO"), QPointF(w * 0.5, h * 0.085)));

    painter.setBrush(QColor(255, 214, 222));
    painter.drawPath(centredText(font(kSerifFamily, int(17 * s), QFont::Normal, true),
                                 QStringLiteral("A Romantic Nepali Novel"), QPointF(w * 0.5, titleBase.y() + 32 * s)));

    const qreal flourishY = titleBase.y() + 46 * s;
    painter.setPen(QPen(QColor(246, 204, 120, 220), 1.1 * s));
    // The two lines stop 12 s either side of centre, leaving room for the 13 s wide heart between
    // them.
    painter.drawLine(QPointF(w * 0.5 - 70 * s, flourishY), QPointF(w * 0.5 - 12 * s, flourishY));
    painter.drawLine(QPointF(w * 0.5 + 12 * s, flourishY), QPointF(w * 0.5 + 70 * s, flourishY));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(232, 70, 96));
    painter.drawPath(heart(QPointF(w * 0.5, flourishY), 13 * s));
    // The restore matches the save at the start, returning the caller's clip, pen, brush and
    // render hints.
    painter.restore();
}

} // namespace imagegenerator::art
