#include "platform/shell/shell_execute.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <csignal>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace shell {

namespace {

thread_local ErrorCode t_lastError = systemError::kSuccess;

bool isOpenVerb(const char* verb)
{
    return !verb || !*verb || qstricmp(verb, "open") == 0;
}

// The opener reads a leading dash as one of its options and knows no "--" to end them.
QByteArray openerArgument(const char* file)
{
    const QByteArray argument(file);
    return argument.startsWith('-') ? "./" + argument : argument;
}

QByteArray workingDirectory(const char* directory)
{
    if (!directory || !*directory)
        return {};
    return QFileInfo(QString::fromLocal8Bit(directory)).isDir() ? QByteArray(directory) : QFile::encodeName(QDir::homePath());
}

// Collects the ended opener's exit status, so that it leaves no zombie behind, once the opener has
// ended: its pidfd turns readable then, and the event loop hands that on without anyone waiting.
void reapWhenEnded(pid_t pid)
{
    // Through syscall(): glibc 2.36's <sys/pidfd.h> declares pidfd_open without C linkage.
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        // A kernel without pidfds (before 5.3): a thread of its own waits instead of the UI thread.
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
        return;
    }
    auto* ended = new QSocketNotifier(pidfd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(ended, &QSocketNotifier::activated, ended, [ended, pid, pidfd] {
        waitpid(pid, nullptr, WNOHANG);
        ended->setEnabled(false);
        ::close(pidfd);
        ended->deleteLater();
    });
}

// Starts the program detached, in a session of its own with default signal handling, without copying
// this process: glibc's posix_spawn runs the child on our memory until it executes the program
// (clone with CLONE_VM | CLONE_VFORK), so a start costs the same however much the players hold, and
// it reports a program that cannot be executed.
bool startDetached(const QByteArray& program, const QByteArray& argument, const QByteArray& folder)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signalSet;
    sigemptyset(&signalSet);
    posix_spawnattr_setsigmask(&attributes, &signalSet);
    sigfillset(&signalSet);
    posix_spawnattr_setsigdefault(&attributes, &signalSet);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char* const arguments[] = {const_cast<char*>(program.constData()), const_cast<char*>(argument.constData()), nullptr};
    pid_t pid = 0;
    const int result = posix_spawn(&pid, program.constData(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0)
        return false;
    reapWhenEnded(pid);
    return true;
}

std::int32_t failWith(std::int32_t result, ErrorCode error)
{
    setLastError(error);
    return result;
}

} // namespace

void setLastError(ErrorCode code)
{
    t_lastError = code;
}

ErrorCode lastError()
{
    return t_lastError;
}

std::int32_t ShellExecuteA([[maybe_unused]] toolkit::WindowHandle owner, const char* verb, const char* file,
                           [[maybe_unused]] const char* parameters, const char* directory,
                           [[maybe_unused]] std::int32_t showCommand)
{
    if (!isOpenVerb(verb))
        return failWith(shellResult::kNoAssociation, systemError::kNoAssociation);
    if (!file || !*file)
        return failWith(shellResult::kFileNotFound, systemError::kFileNotFound);

    // Looked up here so that "no opener" and "an opener that cannot start" give different results.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return failWith(shellResult::kFileNotFound, systemError::kFileNotFound);
    if (!startDetached(QFile::encodeName(opener), openerArgument(file), workingDirectory(directory)))
        return failWith(shellResult::kNoAssociation, systemError::kNoAssociation);

    setLastError(systemError::kSuccess);
    return shellResult::kHandedOn;
}

} // namespace shell
