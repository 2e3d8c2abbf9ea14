#include "shell_execute.h"

#include "last_error.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace shell {

namespace {

bool isOpenVerb(const char* verb)
{
    return !verb || !*verb || qstricmp(verb, "open") == 0;
}

// The opener reads a leading dash as one of its options and knows no "--" to end them.
QString openerArgument(const char* file)
{
    const QString argument = QString::fromLocal8Bit(file);
    return argument.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + argument : argument;
}

QString workingDirectory(const char* directory)
{
    if (!directory || !*directory)
        return {};
    const QString folder = QString::fromLocal8Bit(directory);
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

std::int32_t failWith(std::int32_t result, ErrorCode error)
{
    setLastError(error);
    return result;
}

} // namespace

std::int32_t ShellExecuteA([[maybe_unused]] toolkit::WindowHandle owner, const char* verb, const char* file,
                           [[maybe_unused]] const char* parameters, const char* directory,
                           [[maybe_unused]] std::int32_t showCommand)
{
    if (!isOpenVerb(verb))
        return failWith(shellResult::kNoAssociation, systemError::kNoAssociation);
    if (!file || !*file)
        return failWith(shellResult::kFileNotFound, systemError::kFileNotFound);

    // Looked up here rather than left to the start: a detached start cannot tell "no such program"
    // from any other failure.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return failWith(shellResult::kFileNotFound, systemError::kFileNotFound);

    QProcess process;
    process.setProgram(opener);
    process.setArguments({openerArgument(file)});
    process.setWorkingDirectory(workingDirectory(directory));
    // Detached, so that the UI thread only waits for the opener to start, never for the browser.
    if (!process.startDetached())
        return failWith(shellResult::kNoAssociation, systemError::kNoAssociation);

    setLastError(systemError::kSuccess);
    return shellResult::kHandedOn;
}

} // namespace shell
