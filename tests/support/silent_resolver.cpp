#include "tests/support/silent_resolver.h"

#include <QFile>
#include <QRegularExpression>

namespace testsupport {

namespace {

QStringList nameServers()
{
    QFile conf(QStringLiteral("/etc/resolv.conf"));
    if (!conf.open(QIODevice::ReadOnly))
        return {};
    // MultilineOption makes ^ match at each line start, and a line commented out with # does not
    // match.
    static const QRegularExpression nameserver(QStringLiteral("^\\s*nameserver\\s+(\\S+)"), QRegularExpression::MultilineOption);
    QStringList servers;
    for (auto match = nameserver.globalMatch(QString::fromLatin1(conf.readAll())); match.hasNext();)
        servers << match.next().captured(1);
    return servers;
}

} // namespace

SilentResolver::SilentResolver()
{
    const QStringList servers = nameServers();
    if (servers != QStringList{QStringLiteral("127.0.0.1")}) {
        m_unavailable = QStringLiteral("name lookups go to %1, not to 127.0.0.1 alone: run the test under silent_resolver.sh")
                            .arg(servers.isEmpty() ? QStringLiteral("no name server") : servers.join(QStringLiteral(", ")));
        return;
    }
    // Queries are never read: the kernel keeps them, and the sender waits for an answer that never comes.
    if (!m_socket.bind(QHostAddress::LocalHost, 53))
        m_unavailable = QStringLiteral("cannot listen on 127.0.0.1:53: %1").arg(m_socket.errorString());
}

} // namespace testsupport
