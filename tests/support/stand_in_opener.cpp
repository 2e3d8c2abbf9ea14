/*
 * Builds a temporary folder with an xdg-open shell script that records each run, puts that
 * script's folder alone on PATH, and points HOME at a folder inside. takeOffPath, breakInterpreter
 * and holdRuns change what a launch meets, and restore returns to the working script. runs() reads
 * the records back. The destructor sets PATH and HOME back to m_savedPath and m_savedHome.
 */
#include "tests/support/stand_in_opener.h"

#include <QDir>

#include <sys/file.h>

namespace {
const QString kBin = QStringLiteral("bin");
const QString kEmptyBin = QStringLiteral("empty-bin");
const QString kRuns = QStringLiteral("runs");
const QString kHome = QStringLiteral("home");
const QString kSpare = QStringLiteral("spare");
} // namespace

StandInOpener::StandInOpener()
{
    QDir root(m_folder.path());
    const bool folders = m_folder.isValid() && root.mkdir(kBin) && root.mkdir(kEmptyBin) && root.mkdir(kRuns)
        && root.mkdir(kHome) && root.mkdir(kSpare);
    // restore sets m_ready from writing the script, and the folders' result is then combined with
    // it.
    restore();
    m_ready = m_ready && folders;
    qputenv("HOME", QFile::encodeName(path(kHome)));
}

StandInOpener::~StandInOpener()
{
    qputenv("PATH", m_savedPath);
    qputenv("HOME", m_savedHome);
}

// Each record holds the working directory from pwd -P, then one line per argument. The script sets
// its own PATH so that mktemp and mv are found while the process's PATH holds only the bin folder.
bool StandInOpener::writeOpener(const QByteArray& firstLine, const QByteArray& lastLine)
{
    // Written whole under a hidden name and then renamed, so a reader never sees half a record;
    // runs() orders the records by the time they were written.
    const QByteArray script = firstLine + "\n"
        "PATH=/usr/bin:/bin\n"
        "runs='" + QFile::encodeName(path(kRuns)) + "'\n"
        "partial=$(mktemp \"$runs/.partial.XXXXXX\") || exit 1\n"
        "{ pwd -P; for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done; } > \"$partial\"\n"
        "mv \"$partial\" \"$(mktemp -u \"$runs/run.XXXXXX\")\"\n" + lastLine + "\n";
    QFile opener(path(kBin) + QStringLiteral("/xdg-open"));
    return opener.open(QIODevice::WriteOnly | QIODevice::Truncate) && opener.write(script) == script.size()
        && opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void StandInOpener::takeOffPath()
{
    qputenv("PATH", QFile::encodeName(path(kEmptyBin)));
}

void StandInOpener::breakInterpreter()
{
    // The shebang names an interpreter that does not exist, so starting the script fails.
    m_ready = writeOpener("#!" + QFile::encodeName(path(QStringLiteral("no-such-interpreter"))));
}

void StandInOpener::restore()
{
    m_ready = writeOpener("#!/bin/sh");
    qputenv("PATH", QFile::encodeName(path(kBin)));
}

void StandInOpener::holdRuns()
{
    m_hold.setFileName(path(QStringLiteral("hold")));
    // The test holds an exclusive flock on the hold file. Each run's last line waits for a shared
    // lock on it, so a launched script blocks after writing its record until releaseRuns closes
    // the file and drops the lock.
    m_ready = m_hold.open(QIODevice::ReadWrite) && ::flock(m_hold.handle(), LOCK_EX) == 0
        && writeOpener("#!/bin/sh", "flock -s '" + QFile::encodeName(m_hold.fileName()) + "' true");
}

void StandInOpener::releaseRuns()
{
    m_hold.close();
}

QList<StandInOpener::Run> StandInOpener::runs() const
{
    QList<Run> runs;
    const QDir folder(path(kRuns));
    // QDir::Time sorts newest first, and Reversed turns that into oldest first.
    for (const QString& name : folder.entryList({QStringLiteral("run.*")}, QDir::Files, QDir::Time | QDir::Reversed)) {
        QFile record(folder.filePath(name));
        if (!record.open(QIODevice::ReadOnly))
            continue;
        QList<QByteArray> lines = record.readAll().split('\n');
        // Splitting text that ends in a newline leaves an empty last element.
        lines.removeLast(); // after the last line's end
        Run run;
        run.workingDirectory = QFile::decodeName(lines.takeFirst());
        run.arguments = lines;
        runs.append(run);
    }
    return runs;
}

QString StandInOpener::homeFolder() const
{
    // canonicalPath resolves symbolic links, as pwd -P does in the records.
    return QDir(path(kHome)).canonicalPath();
}

QString StandInOpener::spareFolder() const
{
    return QDir(path(kSpare)).canonicalPath();
}

QString StandInOpener::markPath() const
{
    return path(QStringLiteral("mark"));
}

QString StandInOpener::path(const QString& name) const
{
    return m_folder.filePath(name);
}
