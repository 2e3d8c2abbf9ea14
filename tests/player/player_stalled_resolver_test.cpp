// A name server that never answers: quick reloads of a player on an https host leave at most a
// few name lookups running, no more threads and open files than those, and the program still ends
// at once after its last player has gone. The players run in a child process inside namespaces of
// its own, whose resolver is a socket on 127.0.0.1:53 that this test holds and never answers;
// the parent times the child's end.
#include "tests/player/episode_settings.h"
#include "platform/player/background_teardown.h"
#include "platform/player/media_player_control.h"
#include "tests/support/network_sandbox.h"
#include "tests/support/process_stats.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <set>

using namespace player;
using namespace testsupport;

namespace {

const char kInSandbox[] = "--in-sandbox";
const char kLastPlayerGone[] = "the last player has gone";
const QByteArray kUrl = "https://files.marvelune.invalid/download/KelvaroMarvelune/Kelvaro-Marvelune-5-Orvanthe-2014-03-07.mp3";
// Every lookup waits half a minute for an answer, far longer than anything below may take.
const QByteArray kResolverSettings = "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n";

constexpr int kCycles = 200;
constexpr int kCycleMs = 5;
// The first players stay until their lookup has gone out, so that as many lookups as may be left
// running are; one sends two questions (addresses of both families).
constexpr int kMostLookupsLeftRunning = 4;
constexpr int kPatientCycles = kMostLookupsLeftRunning;
constexpr int kQuestionsPerLookup = 2;
constexpr int kLookupWaitMs = 20000;
constexpr int kTeardownBoundMs = 5000;
// One player at a time with the engines still being torn down, against hundreds of threads that
// lookups piling up would take.
constexpr int kMostThreadsOfOnePlayer = 32;
// Lookups left running (at most four) and their sockets, with room for what the engine keeps idle.
constexpr int kThreadGrowthLimit = 8;
constexpr int kOpenFileGrowthLimit = 8;
// A bound against waiting for a lookup or an engine (which the program gives five seconds at its
// end), not a speed figure: the child's end takes a fraction of a second.
constexpr int kExitBoundMs = 3000;
constexpr int kChildBoundMs = 120000;

// The name server that never answers: it tells how many questions it was sent, a question asked
// again counted once.
class SilentNameServer {
public:
    SilentNameServer()
        : m_socket(socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            qFatal("the silent name server could not take 127.0.0.1:53");
    }
    ~SilentNameServer() { close(m_socket); }

    int questions()
    {
        std::array<unsigned char, 512> question;
        while (recv(m_socket, question.data(), question.size(), MSG_DONTWAIT) >= 2)
            m_questionIds.insert(question[0] << 8 | question[1]);
        return static_cast<int>(m_questionIds.size());
    }

private:
    int m_socket;
    std::set<int> m_questionIds;
};

} // namespace

class PlayerStalledResolverTest : public QObject {
    Q_OBJECT

private slots:
    void quickReloadsLeaveLittleBehind();

private:
    SilentNameServer m_nameServer;
};

void PlayerStalledResolverTest::quickReloadsLeaveLittleBehind()
{
    NetworkSandbox::replaceFile(QStringLiteral("/etc/resolv.conf"), kResolverSettings);
    const ProcessStats before = currentProcessStats();
    const int filesBefore = openFileCount();

    int mostThreads = before.threads;
    for (int i = 0; i < kCycles; ++i) {
        auto control = std::make_unique<MediaPlayerControl>(episodeSettings(kUrl));
        control->show();
        const int asked = m_nameServer.questions();
        if (i < kPatientCycles)
            QVERIFY2(QTest::qWaitFor([&] { return m_nameServer.questions() > asked; }, kLookupWaitMs),
                     "a player did not ask the name server");
        else
            QTest::qWait(kCycleMs);
        QCOMPARE(control->state().status, PlaybackStatus::Connecting);
        control.reset();
        mostThreads = std::max(mostThreads, currentProcessStats().threads);
    }
    QElapsedTimer teardowns;
    teardowns.start();
    QVERIFY2(BackgroundTeardown::waitForAll(kTeardownBoundMs), "an engine's teardown waited for the name server");
    const qint64 teardownMs = teardowns.elapsed();
    // Beyond the lookups left running, a later player may not even start its own.
    const int lookups = m_nameServer.questions() / kQuestionsPerLookup;
    QVERIFY2(lookups <= kMostLookupsLeftRunning, qPrintable(QStringLiteral("%1 lookups were started").arg(lookups)));

    QTest::qWait(200);
    const int threads = currentProcessStats().threads;
    const int files = openFileCount();
    qInfo("%d lookups, threads %d -> %d (at most %d during the reloads), open files %d -> %d, teardowns done after %lld ms",
          lookups, before.threads, threads, mostThreads, filesBefore, files, teardownMs);
    QVERIFY(mostThreads <= before.threads + kMostThreadsOfOnePlayer);
    QVERIFY(threads <= before.threads + kThreadGrowthLimit);
    QVERIFY(files <= filesBefore + kOpenFileGrowthLimit);
}

namespace {

int runInSandbox(int argc, char** argv)
{
    NetworkSandbox::enter();
    QApplication app(argc, argv);
    PlayerStalledResolverTest test;
    const int failures = QTest::qExec(&test, QStringList{QString::fromLocal8Bit(argv[0])});
    std::printf("%s\n", kLastPlayerGone);
    std::fflush(stdout);
    return failures;
}

// Runs the players in a child and times its end from the moment its last player has gone.
int timeTheChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kInSandbox)});
    QElapsedTimer sinceGone;
    QElapsedTimer overall;
    overall.start();
    while (!sinceGone.isValid() && overall.elapsed() < kChildBoundMs && child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(100);
        while (child.canReadLine()) {
            const QByteArray line = child.readLine();
            std::fputs(line.constData(), stdout);
            if (line.trimmed() == kLastPlayerGone)
                sinceGone.start();
        }
    }
    if (!sinceGone.isValid()) {
        std::fputs(child.readAll().constData(), stdout);
        std::printf("FAIL: the players did not finish within %d s\n", kChildBoundMs / 1000);
        child.kill();
        child.waitForFinished();
        return 1;
    }
    if (!child.waitForFinished(kExitBoundMs)) {
        std::printf("FAIL: the program was still running %d s after its last player had gone\n", kExitBoundMs / 1000);
        child.kill();
        child.waitForFinished();
        return 1;
    }
    std::fputs(child.readAll().constData(), stdout);
    std::printf("the program ended %lld ms after its last player had gone, with status %d\n", sinceGone.elapsed(),
                child.exitCode());
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kInSandbox) == 0)
        return runInSandbox(argc, argv);
    return timeTheChild(argc, argv);
}

#include "player_stalled_resolver_test.moc"
