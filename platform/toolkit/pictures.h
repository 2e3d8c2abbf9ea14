#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <optional>

namespace toolkit {

// A stored picture at its natural size; an icon is taken at the size that fits `iconSize` best.
std::optional<QPixmap> loadPicture(const QString& path, QSize iconSize = QSize(32, 32));
std::optional<QIcon> loadIcon(const QString& path);
// A custom mouse pointer; an icon carries no hot spot, so it lies at the picture's top-left corner.
std::optional<QCursor> loadPointer(const QString& path);

} // namespace toolkit
