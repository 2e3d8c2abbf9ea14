#pragma once

#include <QMap>
#include <QString>

namespace install_tests {

// The keys of a desktop entry's [Desktop Entry] group, read the way a desktop reads them.
struct DesktopEntry {
    QMap<QString, QString> keys;
    QString error;
};

DesktopEntry readDesktopEntry(const QString& path);

} // namespace install_tests
