/*
 * Runs an outside tool to its end under a time limit and keeps its merged output with a one-line
 * reason for any failure. An empty reason is what succeeded() reports as success, and report()
 * joins the command line, that reason and the output into one message for a failed check.
 */
#include "tests/install/tool_run.h"

#include <QProcess>

namespace install_tests {

QString ToolRun::report() const
{
    // For a tool that hung this reads, for example, "xprop -id 42 WM_CLASS: did not finish within
    // 10000 ms", then the output on the next line.
    return QStringLiteral("%1: %2\n%3").arg(commandLine, failure, QString::fromLocal8Bit(output));
}

ToolRun runTool(const QString& program, const QStringList& arguments, int timeoutMs,
                const QProcessEnvironment& environment)
{
    ToolRun run;
    run.commandLine = (QStringList{program} + arguments).join(u' ');
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        run.failure = QStringLiteral("could not start: %1").arg(process.errorString());
        return run;
    }
    if (!process.waitForFinished(timeoutMs)) {
        // Killing and then waiting lets the process end before its output is read below.
        process.kill();
        process.waitForFinished();
        run.failure = QStringLiteral("did not finish within %1 ms").arg(timeoutMs);
    } else if (process.exitStatus() != QProcess::NormalExit) {
        run.failure = QStringLiteral("crashed");
    } else if (process.exitCode() != 0) {
        run.failure = QStringLiteral("ended with status %1").arg(process.exitCode());
    }
    // The output is read after a failure too, so report() can show what the tool printed before it
    // failed.
    run.output = process.readAll();
    return run;
}

} // namespace install_tests
