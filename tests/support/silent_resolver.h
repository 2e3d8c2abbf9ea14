#pragma once

#include <QByteArray>
#include <QString>
#include <QUdpSocket>

namespace testsupport {

// A name server that takes every query and answers none, like one whose answers are lost: a lookup
// of kHost then waits out the resolver's timeout, and a thread inside it cannot be stopped. It
// serves only where this process sends its lookups to 127.0.0.1 alone, as under
// tests/support/silent_resolver.sh, so that no query ever leaves the machine.
class SilentResolver {
public:
    static inline const QByteArray kHost = "file-host.test";

    SilentResolver();

    // Empty while it serves; else why it cannot.
    const QString& unavailable() const { return m_unavailable; }

private:
    QUdpSocket m_socket;
    QString m_unavailable;
};

} // namespace testsupport
