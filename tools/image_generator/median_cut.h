#pragma once

#include <QImage>
#include <QList>

namespace imagegenerator {

// Chooses at most colourCount colours that represent the image's opaque
// pixels (alpha of 128 and more), by median cut over the colour histogram.
QList<QRgb> medianCutPalette(const QImage& image, int colourCount);

// The index of the palette colour closest to the pixel's colour.
int nearestPaletteIndex(const QList<QRgb>& palette, QRgb pixel);

} // namespace imagegenerator
