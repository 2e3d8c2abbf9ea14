/*
 * Parses a desktop entry line by line as a key file: blank lines and # comments are skipped, a
 * bracketed line switches the current group, and only keys of [Desktop Entry] are kept, with any
 * failure reported as text in error.
 */
#include "tests/install/desktop_entry.h"

#include <QFile>
#include <QTextStream>

namespace install_tests {

DesktopEntry readDesktopEntry(const QString& path)
{
    DesktopEntry entry;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        entry.error = QStringLiteral("Cannot read the desktop entry %1: %2").arg(path, file.errorString());
        return entry;
    }
    QTextStream stream(&file);
    QString group;
    int lineNumber = 0;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            entry.error = QStringLiteral("%1:%2 is neither a group nor a key: %3").arg(path).arg(lineNumber).arg(line);
            return entry;
        }
        // Keys before any group or in other groups are dropped, and a repeated key keeps its last
        // value.
        if (group == QLatin1String("Desktop Entry"))
            entry.keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    if (entry.keys.isEmpty())
        entry.error = QStringLiteral("%1 has no [Desktop Entry] group").arg(path);
    return entry;
}

} // namespace install_tests
