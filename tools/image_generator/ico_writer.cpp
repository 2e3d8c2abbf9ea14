/*
 * Packs images into the Windows ICO container. addImage checks the size, converts the image to
 * ARGB32 and encodes it right away into a self-contained entry. That entry is a bitmap info
 * header, palette or BGRA pixels written bottom-up, and a 1-bit AND mask, or else a whole PNG
 * file. toByteArray writes the 6-byte header and one 16-byte directory entry per image. It then
 * appends the data in the same order, so each offset is a running sum from the end of the
 * directory.
 */
#include "tools/image_generator/ico_writer.h"

#include "tools/image_generator/median_cut.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include <stdexcept>

namespace imagegenerator {

namespace {

constexpr int kIconDirSize = 6;
constexpr int kIconDirEntrySize = 16;
constexpr int kBitmapInfoHeaderSize = 40;

void appendU8(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
}

void appendU16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Bitmap rows are padded to whole 32-bit words.
int rowStride(int width, int bits)
{
    // Width 24 at 4 bits is 96 bits, which rounds to 3 words or 12 bytes. Width 16 at 1 bit rounds
    // up to 1 word, 4 bytes.
    return (width * bits + 31) / 32 * 4;
}

bool isOpaqueForMask(QRgb pixel)
{
    // Pixels at half alpha or more count as opaque in the palette images.
    return qAlpha(pixel) >= 128;
}

void appendBitmapInfoHeader(QByteArray& out, const QImage& image, int bits, int pixelBytes)
{
    const int maskBytes = rowStride(image.width(), 1) * image.height();
    appendU32(out, kBitmapInfoHeaderSize);
    appendU32(out, quint32(image.width()));
    // The height counts the colour bitmap and the AND mask together.
    appendU32(out, quint32(image.height() * 2));
    appendU16(out, 1);
    appendU16(out, quint16(bits));
    // Compression 0 means uncompressed pixels.
    appendU32(out, 0);
    // The image size counts the pixel rows plus the AND mask.
    appendU32(out, quint32(pixelBytes + maskBytes));
    appendU32(out, 0);
    appendU32(out, 0);
    appendU32(out, 0);
    appendU32(out, 0);
}

// One bit per pixel, set where the screen shows through; rows bottom-up.
void appendAndMask(QByteArray& out, const QImage& image, bool (*isOpaque)(QRgb))
{
    const int stride = rowStride(image.width(), 1);
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < image.width(); ++x) {
            // Bits are packed most significant first. x = 0 sets 0x80 in byte 0; x = 9 sets 0x40
            // in byte 1.
            if (!isOpaque(image.pixel(x, y)))
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
}

QByteArray encodePalette(const QImage& image, int bits)
{
    // 16 entries for 4 bits, 256 for 8.
    const int paletteSize = 1 << bits;
    // Index 0 stays black: masked pixels must be black so that the screen
    // shows through unchanged when the icon is drawn with AND and XOR.
    QList<QRgb> palette{qRgb(0, 0, 0)};
    // Median cut gets one slot fewer, because index 0 is taken.
    palette += medianCutPalette(image, paletteSize - 1);
    // Pads with black when median cut returns fewer colours than requested.
    while (palette.size() < paletteSize)
        palette.append(qRgb(0, 0, 0));

    const int stride = rowStride(image.width(), bits);
    QByteArray out;
    appendBitmapInfoHeader(out, image, bits, stride * image.height());
    // Each palette entry is blue, green, red and a zero reserved byte.
    for (QRgb colour : palette) {
        appendU8(out, qBlue(colour));
        appendU8(out, qGreen(colour));
        appendU8(out, qRed(colour));
        appendU8(out, 0);
    }
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Masked pixels take index 0, the black entry.
            const int index = isOpaqueForMask(pixel) ? nearestPaletteIndex(palette, pixel) : 0;
            // At 4 bits the even pixel takes the high nibble: x = 3 lands in the low nibble of
            // byte 1.
            if (bits == 4)
                row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
            else
                row[x] = char(index);
        }
        out.append(row);
    }
    appendAndMask(out, image, isOpaqueForMask);
    return out;
}

QByteArray encodeBgra(const QImage& image)
{
    QByteArray out;
    // Four bytes per pixel keeps every row a whole number of words, so no padding is needed.
    appendBitmapInfoHeader(out, image, 32, image.width() * 4 * image.height());
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            appendU8(out, qBlue(pixel));
            appendU8(out, qGreen(pixel));
            appendU8(out, qRed(pixel));
            appendU8(out, qAlpha(pixel));
        }
    }
    // Readers that ignore the alpha channel still get the outline from the mask.
    appendAndMask(out, image, [](QRgb pixel) { return qAlpha(pixel) > 0; });
    return out;
}

QByteArray encodePng(const QImage& image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // The entry's data is a complete PNG file.
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw std::runtime_error("PNG encoding of an icon image failed: " + writer.errorString().toStdString());
    return out;
}

int bitCountOf(IcoWriter::Encoding encoding)
{
    switch (encoding) {
    case IcoWriter::Encoding::Palette4:
        return 4;
    case IcoWriter::Encoding::Palette8:
        return 8;
    case IcoWriter::Encoding::Bgra32:
    case IcoWriter::Encoding::Png:
        return 32;
    }
    // Reached only for a value outside the enumerators.
    return 32;
}

} // namespace

void IcoWriter::addImage(const QImage& image, Encoding encoding)
{
    // The directory holds each side in one byte, so 256 is the largest size it can express.
    if (image.width() < 1 || image.width() > 256 || image.height() < 1 || image.height() > 256)
        throw std::invalid_argument("icon images must be 1 to 256 pixels wide and high");

    // Converting first gives every encoder a straight ARGB pixel format to read.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    Entry entry;
    entry.width = argb.width();
    entry.height = argb.height();
    entry.bitCount = bitCountOf(encoding);
    switch (encoding) {
    case Encoding::Palette4:
        entry.colourCount = 16;
        entry.data = encodePalette(argb, 4);
        break;
    case Encoding::Palette8:
        // colourCount stays 0, the directory's value for 256 or more colours.
        entry.data = encodePalette(argb, 8);
        break;
    case Encoding::Bgra32:
        entry.data = encodeBgra(argb);
        break;
    case Encoding::Png:
        entry.data = encodePng(argb);
        break;
    }
    m_entries.append(entry);
}

QByteArray IcoWriter::toByteArray() const
{
    QByteArray out;
    appendU16(out, 0);
    appendU16(out, 1); // 1: icon, 2 would be a cursor
    appendU16(out, quint16(m_entries.size()));

    // The first image's data follows the directory; with 2 images it starts at 6 + 16 * 2 = 38.
    quint32 offset = quint32(kIconDirSize + kIconDirEntrySize * m_entries.size());
    for (const Entry& entry : m_entries) {
        // A width or height of 256 is stored as 0.
        appendU8(out, entry.width % 256);
        appendU8(out, entry.height % 256);
        // Followed by the reserved byte 0 and colour planes 1.
        appendU8(out, entry.colourCount);
        appendU8(out, 0);
        appendU16(out, 1);
        appendU16(out, quint16(entry.bitCount));
        appendU32(out, quint32(entry.data.size()));
        appendU32(out, offset);
        offset += quint32(entry.data.size());
    }
    for (const Entry& entry : m_entries)
        out.append(entry.data);
    return out;
}

} // namespace imagegenerator
