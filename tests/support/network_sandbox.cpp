/*
 * Moves the test process into new user, network and mount namespaces and lets it bind files over
 * paths inside them. enter() unshares all three, maps the effective uid and gid to root inside,
 * makes mounts private and brings the loopback interface up. replaceFile() relies on that root
 * mapping and the private mount namespace to bind-mount a temporary file over a path.
 */
#include "tests/support/network_sandbox.h"

#include <QFile>
#include <QTemporaryDir>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace {

// errno still belongs to the call that just failed, since nothing has run in between.
[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error("network sandbox: " + what + ": " + std::strerror(errno));
}

// A short write counts as a failure.
void writeProcFile(const char* path, const std::string& content)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(content.data(), qint64(content.size())) != qint64(content.size()))
        throw std::runtime_error("network sandbox: cannot write " + std::string(path));
}

// A new network namespace starts with lo down. The datagram socket only serves as a handle for the
// interface ioctls. The flags are read first so that adding IFF_UP keeps the others.
void bringLoopbackUp()
{
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0)
        fail("socket");
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (ioctl(probe, SIOCGIFFLAGS, &request) < 0)
        fail("reading the loopback interface's flags");
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    if (ioctl(probe, SIOCSIFFLAGS, &request) < 0)
        fail("bringing the loopback interface up");
    close(probe);
}

} // namespace

void NetworkSandbox::enter()
{
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWNS) != 0)
        fail("unshare");
    // The kernel requires setgroups to be denied before an unprivileged process may write gid_map.
    // Each map "0 N 1" makes id 0 inside stand for the caller's id N outside, and no other id.
    writeProcFile("/proc/self/setgroups", "deny");
    writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    // What is mounted from now on stays in this namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        fail("making the mounts private");
    bringLoopbackUp();
}

void NetworkSandbox::replaceFile(const QString& path, const QByteArray& content)
{
    // Kept until the process ends: the mount reads the file.
    static QTemporaryDir store;
    // Named by the path's hash, so replacing the same path again rewrites the same file.
    const QString replacement = store.filePath(QString::number(qHash(path)));
    QFile file(replacement);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("network sandbox: cannot write the replacement for " + path.toStdString());
    file.close();
    if (mount(replacement.toLocal8Bit().constData(), path.toLocal8Bit().constData(), nullptr, MS_BIND, nullptr) != 0)
        fail("putting a file in place of " + path.toStdString());
}

} // namespace testsupport
