#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

// Motifs and effects shared by several pictures.
namespace imagegenerator::art {

// Families of the URW base 35 fonts (Debian: fonts-urw-base35). A missing
// family falls back to another face with a warning, since the committed
// pictures were drawn with these.
inline constexpr char kScriptFamily[] = "Z003";
inline constexpr char kSerifFamily[] = "P052";
inline constexpr char kBrandFamily[] = "URW Gothic";

QFont font(const QString& family, int pixelSize, QFont::Weight weight = QFont::Normal, bool italic = false);

// A transparent ARGB canvas of the given size.
QImage canvas(int width, int height);

// Deterministic noise in 0..255, so that pictures come out the same at each run.
int noise(int x, int y, quint32 seed);
// Photo-like grain of +/- amplitude on every channel of an opaque image.
void addGrain(QImage& image, int amplitude, quint32 seed);
// A soft copy of the image (three box blurs); used for shadows and glows.
QImage blurred(const QImage& image, int radius);

QPainterPath crescent(QPointF centre, qreal radius);
QPainterPath heart(QPointF centre, qreal width);
// A four-pointed twinkle.
QPainterPath sparkle(QPointF centre, qreal radius);
// Text laid out as a path with its baseline centred on the point.
QPainterPath centredText(const QFont& font, const QString& text, QPointF baselineCentre);

// Small stars scattered over the area.
void paintStars(QPainter& painter, const QRectF& area, int count, quint32 seed, const QColor& colour);

// The novel's title art: night sky, crescent moon, title, the skyline of the
// Kathmandu valley with prayer flags. Fills (0,0)..size; used by the cover
// picture and by the printed book in the book photo.
void paintCoverArt(QPainter& painter, const QSizeF& size);

} // namespace imagegenerator::art
