// Draws every picture of the program and writes it into the folder given on
// the command line (normally the source tree's assets/ folder).

#include "tools/image_generator/ico_writer.h"
#include "tools/image_generator/pictures.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>

using namespace imagegenerator;

namespace {

using Encoding = IcoWriter::Encoding;

struct IconImage {
    int size;
    Encoding encoding;
};

// Two 16-colour images, for window icons and the pointer.
const QList<IconImage> kSmallIconLayout{{32, Encoding::Palette4}, {16, Encoding::Palette4}};

// Thirteen images: four sizes at 4 and at 8 bits, the PNG 256, the four sizes with alpha.
const QList<IconImage> kFullIconLayout{
    {48, Encoding::Palette4}, {32, Encoding::Palette4}, {24, Encoding::Palette4}, {16, Encoding::Palette4},
    {48, Encoding::Palette8}, {32, Encoding::Palette8}, {24, Encoding::Palette8}, {16, Encoding::Palette8},
    {256, Encoding::Png},     {48, Encoding::Bgra32},   {32, Encoding::Bgra32},   {24, Encoding::Bgra32},
    {16, Encoding::Bgra32}};

// Sizes of the book icon for the desktop's hicolor icon theme.
const QList<int> kDesktopIconSizes{48, 64, 128, 256};

QByteArray encodeImage(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error(std::string(format) + " encoding failed: " + writer.errorString().toStdString());
    return bytes;
}

// Baseline JPEG with three colour components: Qt's writer is baseline unless
// asked for progressive, and an RGB image keeps all three components.
QByteArray jpeg(const QImage& image)
{
    return encodeImage(image.convertToFormat(QImage::Format_RGB32), "jpeg", 92);
}

QByteArray icon(const std::function<QImage(int)>& paint, const QList<IconImage>& layout)
{
    IcoWriter writer;
    for (const IconImage& entry : layout)
        writer.addImage(paint(entry.size), entry.encoding);
    return writer.toByteArray();
}

struct Output {
    QString fileName;
    std::function<QByteArray()> make;
};

QList<Output> outputs()
{
    QList<Output> list{
        {"banner.jpg", [] { return jpeg(paintBanner()); }},
        {"book_photo.jpg", [] { return jpeg(paintBookPhoto()); }},
        {"sunset_background.jpg", [] { return jpeg(paintSunsetBackground()); }},
        {"cover.jpg", [] { return jpeg(paintCover()); }},
        {"book_icon.ico", [] { return icon(paintBookIcon, kSmallIconLayout); }},
        {"arrow_pointer.ico", [] { return icon(paintArrowPointer, kSmallIconLayout); }},
        {"music_note.ico", [] { return icon(paintMusicNote, kFullIconLayout); }},
        {"reload.ico", [] { return icon(paintReloadIcon, kFullIconLayout); }},
    };
    for (int size : kDesktopIconSizes) {
        list.append({QStringLiteral("desktop/book_icon_%1.png").arg(size),
                     [size] { return encodeImage(paintBookIcon(size), "png", -1); }});
    }
    return list;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

} // namespace

int main(int argc, char* argv[])
{
    // Painting text needs a GUI application, but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: image_generator OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir folder(arguments.at(1));
    try {
        for (const Output& output : outputs()) {
            const QString path = folder.filePath(output.fileName);
            if (!QDir().mkpath(QFileInfo(path).path()))
                throw std::runtime_error("cannot create the folder of " + path.toStdString());
            writeFile(path, output.make());
            std::printf("wrote %s\n", qPrintable(path));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "image_generator: %s\n", error.what());
        return 1;
    }
    return 0;
}
