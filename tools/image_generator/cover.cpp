#include "art_kit.h"
#include "pictures.h"

#include <QPainter>

QImage paintCover()
{
    QImage image(336, 336, QImage::Format_RGB32);
    QPainter painter(&image);
    ArtKit::paintCoverArt(painter, image.size());
    painter.end();
    ArtKit::addGrain(image, 3, 336);
    return image;
}
