/*
 * Paints a fixed 441 × 613 sunset over a lake in layers from back to front. paintSunsetBackground
 * sets antialiasing and an empty pen on one painter, then calls the sky, mountain, lake and shore
 * helpers in that order, so later layers cover earlier ones. Each helper that turns a pen on
 * resets it to none before returning, and each clip is wrapped in save and restore. A grain pass
 * runs on the finished image.
 */
#include "tools/image_generator/art_kit.h"
#include "tools/image_generator/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace imagegenerator {

namespace {

constexpr int kSunsetWidth = 441;
constexpr int kSunsetHeight = 613;
// The episode windows show rows 429 to 485 behind dark-blue text, so the
// lake that fills them reflects the brightest part of the sky.
constexpr qreal kHorizon = 418;
const QPointF kSun(326, 258);

// A mountain ridge through the given peaks, roughened with deterministic noise.
QPainterPath ridge(const QList<QPointF>& peaks, qreal base, quint32 seed, qreal roughness)
{
    // The path starts and ends on the base line, so filling it covers the area between the jagged
    // top and the base. Each segment between neighbouring peaks gets 12 points, each moved
    // vertically by noise centred on 128 and scaled by roughness. At k = 6 on the far ridge's
    // first segment, the point before jitter is (26, 335).
    QPainterPath path;
    path.moveTo(0, base);
    for (int i = 0; i + 1 < peaks.size(); ++i) {
        const QPointF a = peaks[i];
        const QPointF b = peaks[i + 1];
        constexpr int kSteps = 12;
        for (int k = 0; k < kSteps; ++k) {
            const qreal t = qreal(k) / kSteps;
            const qreal jitter = (art::noise(i, k, seed) - 128) / 128.0 * roughness;
            path.lineTo(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t + jitter);
        }
    }
    path.lineTo(peaks.last());
    path.lineTo(kSunsetWidth, base);
    path.closeSubpath();
    return path;
}

void paintSky(QPainter& painter)
{
    QLinearGradient sky(0, 0, 0, kHorizon);
    sky.setColorAt(0.0, QColor(40, 30, 88));
    sky.setColorAt(0.24, QColor(104, 52, 122));
    sky.setColorAt(0.46, QColor(204, 88, 112));
    sky.setColorAt(0.66, QColor(244, 146, 98));
    sky.setColorAt(0.86, QColor(255, 204, 136));
    sky.setColorAt(1.0, QColor(255, 226, 168));
    painter.fillRect(QRectF(0, 0, kSunsetWidth, kHorizon), sky);

    // The glow fades to zero alpha at radius 210. The solid sun disc drawn after it has no outline
    // only because the caller set an empty pen.
    QRadialGradient glow(kSun, 210);
    glow.setColorAt(0.0, QColor(255, 246, 210, 220));
    glow.setColorAt(0.25, QColor(255, 214, 150, 120));
    glow.setColorAt(1.0, QColor(255, 190, 130, 0));
    painter.fillRect(QRectF(0, 0, kSunsetWidth, kHorizon), glow);
    painter.setBrush(QColor(255, 248, 222));
    painter.drawEllipse(kSun, 30, 30);

    // Long lit clouds, softened.
    QImage clouds = art::canvas(kSunsetWidth, int(kHorizon));
    {
        // The clouds go onto their own image so that the blur softens them alone before they are
        // laid over the sky.
        QPainter cloudPainter(&clouds);
        cloudPainter.setRenderHint(QPainter::Antialiasing);
        cloudPainter.setPen(Qt::NoPen);
        struct Cloud {
            QRectF box;
            QColor colour;
        };
        const Cloud bank[] = {{{-40, 150, 260, 16}, QColor(255, 168, 170, 150)},
                              {{120, 188, 300, 12}, QColor(255, 190, 160, 160)},
                              {{230, 120, 260, 14}, QColor(250, 150, 170, 120)},
                              {{20, 236, 220, 10}, QColor(255, 210, 170, 150)},
                              {{260, 268, 220, 9}, QColor(255, 220, 170, 140)},
                              {{-30, 60, 200, 12}, QColor(170, 100, 160, 110)}};
        for (const Cloud& cloud : bank) {
            cloudPainter.setBrush(cloud.colour);
            cloudPainter.drawEllipse(cloud.box);
        }
    }
    painter.drawImage(0, 0, art::blurred(clouds, 4));

    // A few birds heading home.
    painter.setPen(QPen(QColor(60, 28, 64, 200), 1.4, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Each bird is a two-curve stroke 12 pixels wide, with its wingtips 2 pixels above its point.
    const QPointF birds[] = {{96, 130}, {118, 142}, {136, 124}, {160, 150}, {84, 154}};
    for (const QPointF& b : birds) {
        QPainterPath wing;
        wing.moveTo(b + QPointF(-6, -2));
        wing.quadTo(b + QPointF(-3, -4), b);
        wing.quadTo(b + QPointF(3, -4), b + QPointF(6, -2));
        painter.drawPath(wing);
    }
    // Later fills in the other helpers rely on the pen being none again.
    painter.setPen(Qt::NoPen);
}

void paintMountains(QPainter& painter)
{
    const QPainterPath far = ridge({{0, 352}, {52, 318}, {96, 340}, {150, 286}, {196, 330}, {246, 300},
                                    {292, 344}, {350, 310}, {400, 336}, {441, 316}},
                                   kHorizon, 3, 4);
    painter.setBrush(QColor(176, 104, 146));
    painter.drawPath(far);
    // Snow on the high peaks catching the last light.
    painter.save();
    // Clipping to the far ridge keeps the snow gradient on the mountain. The gradient fades from
    // nearly opaque at y 284 to clear at 336, and restore removes the clip.
    painter.setClipPath(far);
    QLinearGradient snow(0, 284, 0, 336);
    snow.setColorAt(0.0, QColor(255, 226, 226, 240));
    snow.setColorAt(1.0, QColor(255, 200, 210, 0));
    painter.fillRect(QRectF(0, 280, kSunsetWidth, 60), snow);
    painter.restore();

    const QPainterPath nearHills = ridge({{0, 380}, {80, 368}, {170, 392}, {250, 376}, {330, 398}, {441, 372}},
                                         kHorizon + 1, 9, 2);
    painter.setBrush(QColor(104, 50, 100));
    painter.drawPath(nearHills);
    // Their faint reflection on the water, fading before the text band.
    painter.save();
    painter.setClipRect(QRectF(0, kHorizon, kSunsetWidth, 18));
    QTransform mirror;
    // Translating and then scaling by −1 maps y to 2 × kHorizon − y, so a hill point at y 368
    // lands at 468. The clip keeps only the 18 rows below the horizon.
    mirror.translate(0, 2 * kHorizon);
    mirror.scale(1, -1);
    painter.setOpacity(0.28);
    painter.drawPath(mirror.map(nearHills));
    painter.restore();
}

void paintLake(QPainter& painter)
{
    // The water runs from the horizon to y 580, which is 162 rows. The shore is painted over its
    // lower edge afterwards.
    QLinearGradient water(0, kHorizon, 0, 580);
    water.setColorAt(0.0, QColor(255, 218, 164));
    water.setColorAt(0.35, QColor(255, 230, 184));
    water.setColorAt(0.7, QColor(246, 196, 150));
    water.setColorAt(1.0, QColor(196, 132, 128));
    painter.fillRect(QRectF(0, kHorizon, kSunsetWidth, 580 - kHorizon), water);

    // Ripples, then the sun's glitter path.
    for (int i = 0; i < 60; ++i) {
        // Each ripple takes its row, column and length from noise calls that differ only in the
        // second argument, all with the same seed.
        const qreal y = kHorizon + 4 + (580 - kHorizon) * art::noise(i, 1, 418) / 255.0;
        const qreal x = kSunsetWidth * art::noise(i, 2, 418) / 255.0;
        const qreal length = 14 + 40 * art::noise(i, 3, 418) / 255.0;
        painter.fillRect(QRectF(x, y, length, 1), QColor(190, 110, 90, 36));
    }
    for (int i = 0; i < 46; ++i) {
        // At depth 0 a glitter stroke sits 3 rows below the horizon, within 10 pixels of the sun's
        // x and up to 21 long. At depth 1 it sits 153 rows down, within 50 pixels, and is 5 long.
        const qreal depth = art::noise(i, 4, 396) / 255.0;
        const qreal y = kHorizon + 3 + 150 * depth;
        const qreal spread = 10 + 40 * depth;
        const qreal x = kSun.x() + spread * ((art::noise(i, 5, 396) - 128) / 128.0);
        const qreal length = 5 + 16 * (1 - depth) * art::noise(i, 6, 396) / 255.0;
        painter.fillRect(QRectF(x - length / 2, y, length, 1.5), QColor(255, 252, 236, 210));
    }
}

void paintShore(QPainter& painter)
{
    QPainterPath shore;
    // The shore closes along the bottom edge, and its top is a curve from y 566 at the left to 560
    // at the right.
    shore.moveTo(0, kSunsetHeight);
    shore.lineTo(0, 566);
    shore.cubicTo(120, 552, 220, 584, 441, 560);
    shore.lineTo(kSunsetWidth, kSunsetHeight);
    shore.closeSubpath();
    painter.setBrush(QColor(56, 26, 54));
    painter.drawPath(shore);

    painter.setPen(QPen(QColor(56, 26, 54), 1.3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 70; ++i) {
        // Reeds rise from y 572, 10 plus up to 26 pixels tall. Their tip is offset by (noise −
        // 128) / 24, and the control point at 30 % of that lean and 60 % of the height bends them.
        const qreal x = kSunsetWidth * art::noise(i, 1, 613) / 255.0;
        const qreal height = 10 + 26 * art::noise(i, 2, 613) / 255.0;
        const qreal lean = (art::noise(i, 3, 613) - 128) / 24.0;
        const qreal base = 572;
        QPainterPath reed;
        reed.moveTo(x, base);
        reed.quadTo(x + lean * 0.3, base - height * 0.6, x + lean, base - height);
        painter.drawPath(reed);
    }
    // The pen is cleared so that the hull and mast fill without an outline.
    painter.setPen(Qt::NoPen);

    // A small moored boat.
    QPainterPath boat;
    boat.moveTo(96, 536);
    boat.lineTo(150, 536);
    boat.quadTo(146, 544, 136, 546);
    boat.lineTo(108, 546);
    boat.quadTo(100, 544, 96, 536);
    painter.setBrush(QColor(70, 34, 60));
    painter.drawPath(boat);
    // The mast rises 24 rows to meet the hull's top edge at y 536.
    painter.fillRect(QRectF(121, 512, 1.5, 24), QColor(70, 34, 60));
}

} // namespace

QImage paintSunsetBackground()
{
    QImage image(kSunsetWidth, kSunsetHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    paintSky(painter);
    paintMountains(painter);
    paintLake(painter);
    paintShore(painter);
    // The painter is ended first so that all painting is finished before the grain pass changes
    // pixels directly.
    painter.end();
    art::addGrain(image, 3, 441);
    return image;
}

} // namespace imagegenerator
