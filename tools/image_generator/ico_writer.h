#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace imagegenerator {

// Builds a Windows icon file image by image. Qt's own ICO writer stores every
// image at 32 bits, but the program's icons also need 4- and 8-bit palette
// images with AND masks and a PNG-compressed 256-pixel image.
class IcoWriter {
public:
    enum class Encoding { Palette4, Palette8, Bgra32, Png };

    // Images are stored in the order they are added.
    void addImage(const QImage& image, Encoding encoding);
    QByteArray toByteArray() const;

private:
    struct Entry {
        int width = 0;
        int height = 0;
        int colourCount = 0;
        int bitCount = 0;
        QByteArray data;
    };

    QList<Entry> m_entries;
};

} // namespace imagegenerator
