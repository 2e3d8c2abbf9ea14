#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// Stands in for the desktop's opener so that no test starts a browser: a script named xdg-open in a
// fresh folder that is the only one on PATH. Each run records its working directory and its
// arguments, one per line, into a file of its own. HOME points at a folder of the stand-in's own.
// PATH and HOME come back when the stand-in goes.
class StandInOpener {
public:
    struct Run {
        QString workingDirectory;
        QList<QByteArray> arguments;
    };

    StandInOpener();
    ~StandInOpener();

    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    bool isReady() const { return m_ready; }

    // PATH then holds only a folder without an opener.
    void takeOffPath();
    // The opener stays on PATH and executable but cannot be started.
    void breakInterpreter();
    // A working opener first on PATH again.
    void restore();
    // From now on each run, once recorded, stays until releaseRuns() or the stand-in's end, as an
    // opener that waits for the browser it started.
    void holdRuns();
    void releaseRuns();

    QList<Run> runs() const;
    QString homeFolder() const;
    // A folder that exists, for a working directory.
    QString spareFolder() const;
    // Where a command that a shell ran by mistake would leave its mark.
    QString markPath() const;

private:
    QString path(const QString& name) const;
    bool writeOpener(const QByteArray& firstLine, const QByteArray& lastLine = {});

    QTemporaryDir m_folder;
    // Its exclusive lock holds the runs; declared after the folder, so it goes first.
    QFile m_hold;
    QByteArray m_savedPath = qgetenv("PATH");
    QByteArray m_savedHome = qgetenv("HOME");
    bool m_ready = false;
};
