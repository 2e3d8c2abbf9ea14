#include "platform/toolkit/pictures.h"

#include <QFileInfo>
#include <QHash>

namespace toolkit {

namespace {

bool isIcon(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("ico"), Qt::CaseInsensitive) == 0;
}

// The icon's own image that is drawn: the largest that fits the space, else the smallest; never scaled.
QSize naturalIconSize(const QList<QSize>& sizes, QSize space)
{
    QSize best;
    QSize smallest;
    for (const QSize& size : sizes) {
        if (smallest.isEmpty() || size.width() * size.height() < smallest.width() * smallest.height())
            smallest = size;
        if (size.width() <= space.width() && size.height() <= space.height()
            && (best.isEmpty() || size.width() * size.height() > best.width() * best.height()))
            best = size;
    }
    return best.isEmpty() ? smallest : best;
}

} // namespace

std::optional<QIcon> loadIcon(const QString& path)
{
    // Stored pictures never change while the program runs, and an icon of many images is costly to
    // decode, so each is decoded once rather than at every load of a window. UI thread only.
    static QHash<QString, QIcon> decoded;
    if (const auto found = decoded.constFind(path); found != decoded.constEnd())
        return *found;
    QIcon icon(path);
    if (icon.availableSizes().isEmpty())
        return std::nullopt;
    decoded.insert(path, icon);
    return icon;
}

std::optional<QPixmap> loadPicture(const QString& path, QSize iconSize)
{
    if (isIcon(path)) {
        const std::optional<QIcon> icon = loadIcon(path);
        if (!icon)
            return std::nullopt;
        return icon->pixmap(naturalIconSize(icon->availableSizes(), iconSize));
    }
    QPixmap picture(path);
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

std::optional<QCursor> loadPointer(const QString& path)
{
    const std::optional<QPixmap> picture = loadPicture(path);
    if (!picture)
        return std::nullopt;
    return QCursor(*picture, 0, 0);
}

} // namespace toolkit
