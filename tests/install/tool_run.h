#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace install_tests {

// One run of an outside tool, with everything needed to say why it failed.
struct ToolRun {
    QString commandLine;
    QString failure;
    QByteArray output;

    bool succeeded() const { return failure.isEmpty(); }
    QString report() const;
};

// Runs `program` to its end, merging its error output into `output`; a run that does not start, does
// not finish within `timeoutMs` or ends with a non-zero status is a failure.
ToolRun runTool(const QString& program, const QStringList& arguments, int timeoutMs,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace install_tests
