// Reads every embedded picture back and checks what the windows rely on:
// kinds, pixel sizes, the images of each icon with their depths and order,
// and the few drawing facts that the layouts depend on.

#include "assets/asset_paths.h"

#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QSet>
#include <QTest>
#include <QtEndian>

namespace {

// Returns an empty array when the file cannot be opened, which the tests read as a picture missing
// from the embedded resources.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// JPEG: the first start-of-frame segment before any scan.
struct JpegFrame
{
    int marker = -1;
    int precision = 0;
    int width = 0;
    int height = 0;
    int components = 0;
};

// Walks the marker segments after the start-of-image bytes, skipping each by its big-endian
// length, until a start-of-frame segment; a default frame with marker -1 comes back for a
// non-JPEG, a broken marker chain or a scan reached first.
JpegFrame firstJpegFrame(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    if (data.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return {};
    qsizetype pos = 2;
    while (pos + 4 <= data.size()) {
        if (bytes[pos] != 0xFF)
            return {};
        const int marker = bytes[pos + 1];
        if (marker == 0xFF) {
            ++pos; // fill byte
            continue;
        }
        // The length counts its own two bytes but not the marker, hence the step of 2 + length
        // below.
        const int length = qFromBigEndian<quint16>(bytes + pos + 2);
        // The C0 to CF range holds the frame markers except C4, C8 and CC, which share the range
        // but are not frame headers.
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame && pos + 10 <= data.size()) {
            // The frame header stores precision, then height before width, so the two are swapped
            // into the struct's width-then-height order.
            return {marker, bytes[pos + 4], qFromBigEndian<quint16>(bytes + pos + 7),
                    qFromBigEndian<quint16>(bytes + pos + 5), bytes[pos + 9]};
        }
        // Start of scan: image data follows, so no frame header came before it.
        if (marker == 0xDA)
            return {};
        pos += 2 + length;
    }
    return {};
}

// ICO: what the directory says of each image and what its data holds.
struct IcoEntry
{
    int width = 0;
    int height = 0;
    int colourCount = 0;
    int bitCount = 0;
    bool png = false;
    int dataWidth = 0;
    int dataHeight = 0;
    int dataBitCount = 0;
    qsizetype dataSize = 0;
};

// Parses the directory of an ICO file and, for each entry, the header of its image data; any
// structural problem fills error and returns an empty list.
QList<IcoEntry> icoEntries(const QByteArray &data, QString *error)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    auto u16 = [&](qsizetype at) { return int(qFromLittleEndian<quint16>(bytes + at)); };
    auto u32 = [&](qsizetype at) { return qint64(qFromLittleEndian<quint32>(bytes + at)); };
    // The reserved word must be 0 and the type 1, the icon type.
    if (data.size() < 6 || u16(0) != 0 || u16(2) != 1) {
        *error = QStringLiteral("no icon directory");
        return {};
    }
    const int count = u16(4);
    // Each directory entry is 16 bytes after the 6-byte header; 13 images need at least 214 bytes.
    if (data.size() < 6 + 16 * count) {
        *error = QStringLiteral("icon directory cut short");
        return {};
    }
    QList<IcoEntry> entries;
    for (int i = 0; i < count; ++i) {
        const qsizetype at = 6 + 16 * i;
        IcoEntry entry;
        // A stored width or height of 0 means 256 pixels, since the field is one byte.
        entry.width = bytes[at] == 0 ? 256 : bytes[at];
        entry.height = bytes[at + 1] == 0 ? 256 : bytes[at + 1];
        entry.colourCount = bytes[at + 2];
        entry.bitCount = u16(at + 6);
        entry.dataSize = u32(at + 8);
        const qint64 offset = u32(at + 12);
        // Planes must be 1, the data must lie wholly inside the file, and it must hold at least 40
        // bytes, enough for a bitmap header and for the PNG fields read below.
        if (u16(at + 4) != 1 || offset + entry.dataSize > data.size() || entry.dataSize < 40) {
            *error = QStringLiteral("entry %1 has bad planes or lies outside the file").arg(i);
            return {};
        }
        const QByteArray image = data.mid(offset, entry.dataSize);
        const auto *p = reinterpret_cast<const uchar *>(image.constData());
        // Images stored as PNG start with the PNG signature; all others are treated as bitmaps.
        entry.png = image.startsWith("\x89PNG\r\n\x1a\n");
        if (entry.png) {
            // Width and height sit big-endian in the IHDR chunk, right after the 8-byte signature
            // and the chunk's length and type fields.
            entry.dataWidth = int(qFromBigEndian<quint32>(p + 16));
            entry.dataHeight = int(qFromBigEndian<quint32>(p + 20));
            // Colour type 6 at 8 bits per sample: RGBA, 32 bits per pixel.
            entry.dataBitCount = p[25] == 6 ? p[24] * 4 : -1;
        } else {
            // A bitmap image must begin with a 40-byte header, whose first field is its own size.
            if (qFromLittleEndian<quint32>(p) != 40) {
                *error = QStringLiteral("entry %1 has no BITMAPINFOHEADER").arg(i);
                return {};
            }
            entry.dataWidth = int(qFromLittleEndian<qint32>(p + 4));
            // The stored height covers the colour rows and the AND mask together, so it is halved:
            // 96 stored gives 48.
            entry.dataHeight = int(qFromLittleEndian<qint32>(p + 8)) / 2;
            entry.dataBitCount = qFromLittleEndian<quint16>(p + 14);
        }
        entries.append(entry);
    }
    return entries;
}

// Bitmap bytes of an uncompressed icon image: header, palette, colour rows
// and AND-mask rows, each row padded to 32 bits.
qsizetype bitmapBytes(int size, int bits)
{
    // The palette has 4 bytes per colour, one colour per value for depths up to 8 bits, so 4 bits
    // give 64 bytes.
    const qsizetype palette = bits <= 8 ? 4 << bits : 0;
    // For 32 pixels at 4 bits: 40 + 64 + 16 * 32 + 4 * 32 = 744 bytes.
    return 40 + palette + qsizetype((size * bits + 31) / 32 * 4) * size + qsizetype((size + 31) / 32 * 4) * size;
}

// One expected icon image: its square side, its bit depth and whether it is stored as PNG.
struct IconImage
{
    int size;
    int bits;
    bool png = false;
};

using IconLayout = QList<IconImage>;

// Two 16-colour images at 32 and 16 pixels, in directory order.
const IconLayout twoSixteenColourImages{{32, 4}, {16, 4}};
// Thirteen images grouped by depth, largest first in each group, with the only PNG, at 256 pixels,
// leading the 32-bit group.
const IconLayout thirteenImages{{48, 4},  {32, 4},  {24, 4},  {16, 4},  {48, 8},  {32, 8}, {24, 8},
                                {16, 8},  {256, 32, true}, {48, 32}, {32, 32}, {24, 32}, {16, 32}};

// Reads image number index of a multi-image file as ARGB32, so alpha is read the same way whatever
// the stored depth; a null image comes back when the index is absent.
QImage readIconImage(const QString &path, int index)
{
    QImageReader reader(path);
    if (!reader.jumpToImage(index))
        return {};
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// Counts pixels with any alpha in the area, right and bottom edges included.
int opaqueCount(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

bool isBlue(const QColor &colour)
{
    // Fully opaque, clearly saturated and with a hue from 195 to 250 degrees counts as blue.
    return colour.alpha() == 255 && colour.hsvSaturation() > 80 && colour.hsvHue() >= 195 && colour.hsvHue() <= 250;
}

} // namespace

// Lets a list of expected images travel in a data-driven test column.
Q_DECLARE_METATYPE(IconLayout)

class TestAssets : public QObject
{
    Q_OBJECT

private slots:
    void jpegPictures_data();
    void jpegPictures();
    void iconPictures_data();
    void iconPictures();
    void arrowPointer_data();
    void arrowPointer();
    void reloadIconBottomRows_data();
    void reloadIconBottomRows();
    void desktopIcons_data();
    void desktopIcons();
};

void TestAssets::jpegPictures_data()
{
    // Each row pairs an embedded JPEG with its expected pixel size.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("banner") << QString(assets::kBanner) << QSize(790, 40);
    QTest::newRow("book photo") << QString(assets::kBookPhoto) << QSize(333, 500);
    QTest::newRow("sunset background") << QString(assets::kSunsetBackground) << QSize(441, 613);
    QTest::newRow("cover") << QString(assets::kCover) << QSize(336, 336);
}

void TestAssets::jpegPictures()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    const QByteArray data = readAll(path);
    QVERIFY2(!data.isEmpty(), qPrintable(path + " is not among the embedded resources"));
    const JpegFrame frame = firstJpegFrame(data);
    QCOMPARE(frame.marker, 0xC0); // SOF0: baseline
    QCOMPARE(frame.precision, 8);
    QCOMPARE(frame.components, 3);
    // The size read from the frame header must match before Qt's reader is asked to decode the
    // file.
    QCOMPARE(QSize(frame.width, frame.height), size);

    // Qt's reader must agree with the header on both format and decoded size.
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    // Three components alone do not prove colour, so the decoded image must also not be grey.
    QVERIFY(!image.isGrayscale());
}

void TestAssets::iconPictures_data()
{
    // Each row pairs an embedded icon with its expected images in directory order.
    QTest::addColumn<QString>("path");
    QTest::addColumn<IconLayout>("layout");
    QTest::newRow("book icon") << QString(assets::kBookIcon) << twoSixteenColourImages;
    QTest::newRow("arrow pointer") << QString(assets::kArrowPointer) << twoSixteenColourImages;
    QTest::newRow("music note") << QString(assets::kMusicNote) << thirteenImages;
    QTest::newRow("reload") << QString(assets::kReload) << thirteenImages;
}

void TestAssets::iconPictures()
{
    QFETCH(QString, path);
    QFETCH(IconLayout, layout);

    const QByteArray data = readAll(path);
    QVERIFY2(!data.isEmpty(), qPrintable(path + " is not among the embedded resources"));
    QString error;
    const QList<IcoEntry> entries = icoEntries(data, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The directory count must equal the layout's count, and Qt's reader must see the same number
    // of images.
    QCOMPARE(entries.size(), layout.size());

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("ico"));
    QCOMPARE(reader.imageCount(), layout.size());

    QSet<int> sizes;
    for (int i = 0; i < layout.size(); ++i) {
        const IconImage &want = layout[i];
        const IcoEntry &have = entries[i];
        const QByteArray where = QByteArray("image ") + QByteArray::number(i);
        // Each image must agree with its expectation both in the directory and in its own data
        // header, so the two cannot drift apart.
        QVERIFY2(have.width == want.size && have.height == want.size, where.constData());
        QVERIFY2(have.dataWidth == want.size && have.dataHeight == want.size, where.constData());
        QVERIFY2(have.bitCount == want.bits && have.dataBitCount == want.bits, where.constData());
        QVERIFY2(have.png == want.png, where.constData());
        // The directory names 16 colours for a 4-bit image and none for deeper ones.
        QVERIFY2(have.colourCount == (want.bits == 4 ? 16 : 0), where.constData());
        // PNG images are compressed, so only bitmaps have a byte size that follows from side and
        // depth.
        if (!want.png)
            QVERIFY2(have.dataSize == bitmapBytes(want.size, want.bits), where.constData());

        // Qt's decoded image must come out at the directory's square size.
        const QImage image = readIconImage(path, i);
        QVERIFY2(image.size() == QSize(want.size, want.size), where.constData());
        const int pixels = want.size * want.size;
        const int opaque = opaqueCount(image, image.rect());
        // Between a tenth and 95 percent of the pixels are opaque: for 32 pixels, 102 to 972 of
        // 1024.
        QVERIFY2(opaque >= pixels / 10 && opaque <= pixels * 95 / 100, where.constData());
        // Palette images may use no more colours than their depth allows, 16 at 4 bits, and at
        // least 4 among their opaque pixels.
        if (want.bits <= 8) {
            QSet<QRgb> colours;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qAlpha(image.pixel(x, y)) > 0)
                        colours.insert(image.pixel(x, y));
                }
            }
            QVERIFY2(colours.size() <= (1 << want.bits), where.constData());
            QVERIFY2(colours.size() >= 4, where.constData());
        } else {
            // True-colour images carry soft, partly transparent edges.
            bool partial = false;
            for (int y = 0; y < image.height() && !partial; ++y) {
                for (int x = 0; x < image.width() && !partial; ++x)
                    partial = qAlpha(image.pixel(x, y)) > 0 && qAlpha(image.pixel(x, y)) < 255;
            }
            QVERIFY2(partial, where.constData());
        }
        sizes.insert(want.size);
    }

    // Qt's icon must offer every side length the file holds.
    const QIcon icon(path);
    QVERIFY(!icon.isNull());
    for (int size : std::as_const(sizes))
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
}

void TestAssets::arrowPointer_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    // Indices follow directory order: image 0 is 32 pixels, image 1 is 16.
    QTest::newRow("32 pixels") << 0 << 32;
    QTest::newRow("16 pixels") << 1 << 16;
}

void TestAssets::arrowPointer()
{
    QFETCH(int, index);
    QFETCH(int, size);

    const QImage image = readIconImage(assets::kArrowPointer, index);
    QCOMPARE(image.size(), QSize(size, size));
    // The tip is the top-left pixel, and the arrow widens from it; at most
    // a rim pixel lies beside it in the top row.
    QVERIFY(isBlue(image.pixelColor(0, 0)));
    QVERIFY(opaqueCount(image, QRect(0, 0, size, 1)) <= 2);
    for (int x = 1; x < size; ++x)
        QVERIFY(!isBlue(image.pixelColor(x, 0)));
    // At least half of the left column must be drawn: 16 of 32 pixels at the larger size.
    QVERIFY(opaqueCount(image, QRect(0, 0, 1, size)) >= size / 2);
    // Up and to the left: the drawing lies in the top-left part.
    QVERIFY(opaqueCount(image, QRect(size / 2, size / 2, size / 2, size / 2)) * 4 < opaqueCount(image, image.rect()));

    // Every opaque, saturated pixel must be blue, and there must be at least as many of them as
    // the side has pixels.
    int coloured = 0;
    int blue = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() == 255 && colour.hsvSaturation() > 80) {
                ++coloured;
                blue += isBlue(colour) ? 1 : 0;
            }
        }
    }
    QVERIFY(coloured >= size);
    QCOMPARE(blue, coloured);
}

void TestAssets::reloadIconBottomRows_data()
{
    QTest::addColumn<int>("index");
    // The indices pick the 48-pixel image of each depth in the thirteen-image layout: 0, 4 and 9.
    QTest::newRow("4 bits") << 0;
    QTest::newRow("8 bits") << 4;
    QTest::newRow("32 bits") << 9;
}

void TestAssets::reloadIconBottomRows()
{
    QFETCH(int, index);

    // The episode window shows only these three rows of the icon.
    const QImage image = readIconImage(assets::kReload, index);
    QCOMPARE(image.size(), QSize(48, 48));
    // At most 12 of the 144 pixels in the last three rows may be opaque, while the upper 45 rows
    // hold at least 432 opaque pixels.
    QVERIFY(opaqueCount(image, QRect(0, 45, 48, 3)) <= 12);
    QVERIFY(opaqueCount(image, QRect(0, 0, 48, 45)) >= 48 * 45 / 5);
}

void TestAssets::desktopIcons_data()
{
    QTest::addColumn<int>("size");
    for (int size : {48, 64, 128, 256})
        QTest::addRow("%d pixels", size) << size;
}

void TestAssets::desktopIcons()
{
    QFETCH(int, size);

    // Desktop icons are read from the source tree, not the embedded resources, one PNG per size.
    const QString path = QStringLiteral(ASSETS_SOURCE_DIR "/desktop/book_icon_%1.png").arg(size);
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(size, size));
    // The top-left corner is transparent, and at least a third of the square is drawn: 768 pixels
    // at 48.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QVERIFY(opaqueCount(image, image.rect()) >= size * size / 3);
}

QTEST_MAIN(TestAssets)
#include "test_assets.moc"
