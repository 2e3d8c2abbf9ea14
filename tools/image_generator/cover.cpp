/*
 * Renders the cover art that the book photo also shows onto a 336-pixel square, then adds grain.
 */
#include "tools/image_generator/art_kit.h"
#include "tools/image_generator/pictures.h"

#include <QPainter>

namespace imagegenerator {

QImage paintCover()
{
    QImage image(336, 336, QImage::Format_RGB32);
    QPainter painter(&image);
    art::paintCoverArt(painter, image.size());
    painter.end();
    art::addGrain(image, 3, 336);
    return image;
}

} // namespace imagegenerator
