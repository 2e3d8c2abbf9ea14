#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <vector>

namespace toolkittest {

// A picture made of upright colour bands, so that a sample tells which part of it, if any, lies
// under a pixel: stretching, tiling or an offset all move the band edges.
struct Band {
    int width = 0;
    QColor color;
};

QImage bandedImage(int height, const std::vector<Band>& bands);

// Writes the picture with Qt's own writer ("jpg", "ico", "png") and returns its path.
QString writePicture(const QString& directory, const QString& name, const QImage& image, const char* format);

// Colours survive JPEG only approximately; a sample matches when every channel is within the tolerance.
bool isNear(QColor actual, QColor expected, int tolerance = 40);

} // namespace toolkittest
