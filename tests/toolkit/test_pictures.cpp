/*
 * Makes and checks pictures for the toolkit tests. bandedImage paints side-by-side upright bands
 * whose widths add up to the image's width. writePicture saves an image with Qt's writers and
 * throws on failure. isNear compares a sampled colour with an expected one within a tolerance, for
 * formats that alter colours.
 */
#include "tests/toolkit/test_pictures.h"

#include <QDir>
#include <QImageWriter>
#include <QPainter>

#include <cstdlib>
#include <stdexcept>

namespace toolkittest {

QImage bandedImage(int height, const std::vector<Band>& bands)
{
    // The width is the sum of the band widths: {16, green} and {16, transparent} make a
    // 32-pixel-wide picture.
    int width = 0;
    for (const Band& band : bands)
        width += band.width;
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Source mode writes each band's colour as it is, so a transparent band stays transparent
    // instead of blending with what lies under it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    int left = 0;
    for (const Band& band : bands) {
        painter.fillRect(left, 0, band.width, height, band.color);
        left += band.width;
    }
    return image;
}

QString writePicture(const QString& directory, const QString& name, const QImage& image, const char* format)
{
    const QString path = QDir(directory).filePath(name);
    QImageWriter writer(path, format);
    // Best JPEG quality keeps the colours close; other formats keep their defaults.
    if (QByteArray(format) == "jpg")
        writer.setQuality(100);
    if (!writer.write(image))
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()).toStdString());
    return path;
}

bool isNear(QColor actual, QColor expected, int tolerance)
{
    // Alpha must match exactly, so a transparent area never passes for an opaque one of similar
    // colour.
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance && actual.alpha() == expected.alpha();
}

} // namespace toolkittest
