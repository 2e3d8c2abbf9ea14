#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// Namespaces of the test process's own: a user namespace in which it is root, a network namespace
// with nothing but its loopback interface, and a mount namespace in which a system file can be
// replaced for this process alone. No traffic can leave the machine from inside.
class NetworkSandbox {
public:
    // Must run while the process has a single thread, before Qt starts any.
    static void enter();
    // Puts the content in place of the file at path, for this process only.
    static void replaceFile(const QString& path, const QByteArray& content);
};

} // namespace testsupport
