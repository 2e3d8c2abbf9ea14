/*
 * Runs one StreamCase end to end: serves its route from a fresh local server, plain or with an
 * untrusted TLS certificate, points a new MediaPlayerControl at it, and waits for the outcome the
 * case names. Before the route is set, "{inner}" and "{localfile}" in its body and location are
 * replaced by a second route serving the tone and by a temporary copy of that tone. While the
 * player runs, a stateChanged handler records the furthest position and each status-line text.
 * Memory, UI stalls, dialogs and the server's request log are checked last, after the player is
 * destroyed, so that teardown counts as well.
 */
#include "tests/player/stream_fault_check.h"

#include "tests/player/episode_settings.h"
#include "platform/player/media_player_control.h"
#include "tests/support/popup_watcher.h"
#include "tests/support/process_stats.h"
#include "tests/support/tone_mp3.h"
#include "tests/support/ui_stall_probe.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace player;
using namespace testsupport;

namespace {

// Upper bound on each wait for an outcome to appear.
constexpr int kTimeoutMs = 20000;
// A stream that neither plays nor fails is watched this long before the player is destroyed.
constexpr int kWatchWaitingMs = 2000;
// 64 MiB expressed in KiB, 64 × 1024 = 65536, the unit the process figures use.
constexpr qint64 kLargestMemoryRiseKiB = 64 * 1024;
// AddressSanitizer keeps freed memory in quarantine and maps its own shadow: there, resident
// figures say nothing about the player.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kResidentMemoryTells = false;
#else
constexpr bool kResidentMemoryTells = true;
#endif

const QByteArray kPath = "/episode.mp3";
const QByteArray kInnerPath = "/inner.mp3";

// For Nobody the URL names a free port with nothing listening, so the connection itself fails;
// otherwise it is the served path.
QByteArray urlFor(Server server, const LocalHttpServer& host)
{
    if (server == Server::Nobody)
        return "http://127.0.0.1:" + QByteArray::number(unusedLocalPort()) + kPath;
    return host.url(kPath);
}

// The first request is skipped; some later one must ask for a range that does not start at 0.
// "Range: bytes=1048576-" passes, "Range: bytes=0-" does not, and a single request never passes.
bool resumedWithRange(const QList<QByteArray>& heads)
{
    return heads.size() >= 2 && std::any_of(heads.begin() + 1, heads.end(), [](const QByteArray& head) {
               return head.contains("\r\nRange: bytes=") && !head.contains("\r\nRange: bytes=0-");
           });
}

} // namespace

void checkStream(const StreamCase& streamCase)
{
    // Static, so the tone is generated once per process rather than once per row.
    static const QByteArray tone = makeToneMp3(kToneSeconds);
    LocalHttpServer host(streamCase.server == Server::UntrustedTls ? LocalHttpServer::Security::UntrustedTls
                                                                   : LocalHttpServer::Security::Plain);
    QTemporaryDir dir;
    QFile localFile(dir.filePath(QStringLiteral("tone.mp3")));
    QVERIFY(localFile.open(QIODevice::WriteOnly));
    localFile.write(tone);
    localFile.close();

    Route route = streamCase.route;
    // Both the body and a redirect location may hold placeholders, so both are filled in.
    for (QByteArray* text : {&route.body, &route.location}) {
        text->replace("{inner}", host.url(kInnerPath));
        text->replace("{localfile}", QUrl::fromLocalFile(localFile.fileName()).toEncoded());
    }
    host.setRoute(kPath, route);
    // The inner path serves real audio, so fetching it would lead to playback; failing rows check
    // that it was never requested.
    host.setRoute(kInnerPath, Route{.body = tone});

    // The first player of a process also sets up what libmpv and the widgets share, which is no part
    // of what a stream does to the UI thread.
    [[maybe_unused]] static const bool warmedUp = [] {
        // Built and destroyed before the stall probe and the memory baseline exist, so one-time
        // setup counts against neither.
        const MediaPlayerControl firstPlayer(episodeSettings({}));
        return true;
    }();
    PopupWatcher popups;
    UiStallProbe probe;
    // The peak is reset before the baseline is read, so the later peak covers only this case.
    resetPeakResident();
    const qint64 residentBefore = currentProcessStats().residentKiB;
    auto control = std::make_unique<MediaPlayerControl>(episodeSettings(urlFor(streamCase.server, host)));
    control->show();
    auto* statusLine = control->findChild<QLabel*>(QStringLiteral("statusLine"));
    QVERIFY(statusLine);
    double furthest = 0.0;
    QStringList statusTexts;
    // The handler's context is the control itself, so destroying the control disconnects the
    // handler before the locals it captures go away.
    QObject::connect(control.get(), &MediaPlayerControl::stateChanged, control.get(), [&](const PlaybackState& state) {
        furthest = std::max(furthest, state.position);
        // A text is appended only when it differs from the last one, so statusTexts holds each
        // change in order; the Buffers case searches this history because the line may have moved
        // on by the time it is checked.
        if (statusTexts.isEmpty() || statusTexts.last() != statusLine->text())
            statusTexts.append(statusLine->text());
    });

    switch (streamCase.outcome) {
    case Outcome::Fails:
        QTRY_COMPARE_WITH_TIMEOUT(control->state().status, PlaybackStatus::Failed, kTimeoutMs);
        // The wait and second check make sure Failed persists rather than being replaced by a
        // later report.
        QTest::qWait(300);
        QCOMPARE(control->state().status, PlaybackStatus::Failed);
        QCOMPARE(furthest, 0.0);
        QCOMPARE(statusLine->text(), QStringLiteral("Cannot play this stream"));
        QCOMPARE(control->state().errorText, streamCase.cause);
        break;
    case Outcome::KeepsWaiting:
        QTest::qWait(kWatchWaitingMs);
        QCOMPARE(control->state().status, PlaybackStatus::Connecting);
        QCOMPARE(statusLine->text(), QStringLiteral("Connecting\u2026"));
        break;
    case Outcome::Buffers: {
        static const QRegularExpression buffering(QStringLiteral("^Buffering \\d+%$"));
        // Passes if any status text of the form "Buffering N%" was recorded at some point, even if
        // playback has since left that state.
        QTRY_VERIFY_WITH_TIMEOUT(!statusTexts.filter(buffering).isEmpty(), kTimeoutMs);
        QVERIFY(furthest > 0.0);
        break;
    }
    case Outcome::Plays:
        QTRY_VERIFY_WITH_TIMEOUT(furthest >= 1.0, kTimeoutMs);
        QCOMPARE(statusLine->text(), QStringLiteral("Playing"));
        break;
    case Outcome::PlaysThrough:
        QTRY_COMPARE_WITH_TIMEOUT(control->state().status, PlaybackStatus::Finished, kTimeoutMs);
        // Playback must reach past 2.5 s of the 3 s tone; the furthest position is shown if it
        // does not.
        QVERIFY2(furthest > kToneSeconds - 0.5, qPrintable(QString::number(furthest)));
        QCOMPARE(statusLine->text(), QStringLiteral("Finished"));
        break;
    }

    // Peak since the reset minus the resident size at the start; under AddressSanitizer the check
    // below is skipped.
    const qint64 memoryRise = currentProcessStats().peakResidentKiB - residentBefore;
    QVERIFY2(!kResidentMemoryTells || memoryRise <= kLargestMemoryRiseKiB,
             qPrintable(QStringLiteral("the memory peaked %1 MiB above the start").arg(memoryRise / 1024)));
    // The player is destroyed and events are run for 100 ms before the probe is asked, so a stall
    // during teardown is caught too.
    control.reset();
    QTest::qWait(100);
    QVERIFY2(!probe.sawStall(), qPrintable(probe.report()));
    QCOMPARE(popups.popups(), QStringList());

    const QList<QByteArray> targets = host.requestTargets();
    if (streamCase.outcome == Outcome::Fails)
        QVERIFY2(!targets.contains(kInnerPath), "the player fetched what a failing stream points to");
    // With an untrusted certificate the server must see a connection but no request on it.
    if (streamCase.server == Server::UntrustedTls) {
        QVERIFY(host.connectionCount() >= 1);
        QVERIFY2(targets.isEmpty(), "a request went out over an untrusted connection");
    }
    if (route.fault == Fault::CloseMidStream)
        QVERIFY2(resumedWithRange(host.requests()), "the dropped stream was not resumed where it broke");
}
