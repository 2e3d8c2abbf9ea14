// What the network does to a stream: the player shows a status for each fault and stays harmless.
#include "tests/player/stream_fault_check.h"

#include "tests/support/tone_mp3.h"

#include <QTest>

using namespace testsupport;

// Each row is a whole scenario handed to checkStream; the rows only pair a server and route with
// the expected outcome and, for failures, the status text the player should show.
class PlayerNetworkFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void fault_data();
    void fault() { QFETCH(StreamCase, streamCase); checkStream(streamCase); }
};

void PlayerNetworkFaultsTest::fault_data()
{
    QTest::addColumn<StreamCase>("streamCase");
    const QByteArray tone = makeToneMp3(kToneSeconds);
    const auto row = [](const char* name, StreamCase streamCase) { QTest::newRow(name) << streamCase; };

    row("served whole", {.route = {.body = tone}, .outcome = Outcome::PlaysThrough});
    row("404", {.route = {.body = tone, .fault = Fault::NotFound}, .outcome = Outcome::Fails,
                .cause = QStringLiteral("The file host does not have this file.")});
    // Server::Nobody comes with no route: nothing listens, so only the refusal text is checked.
    row("connection refused", {.server = Server::Nobody, .outcome = Outcome::Fails,
                               .cause = QStringLiteral("The file host refused the connection.")});
    row("stalls after its headers", {.route = {.body = tone, .fault = Fault::StallAfterHeaders},
                                     .outcome = Outcome::KeepsWaiting});
    // A connection that closes before the end of the body is still expected to play through.
    row("closes mid-stream", {.route = {.body = tone, .fault = Fault::CloseMidStream}, .outcome = Outcome::PlaysThrough});
    row("slow trickle", {.route = {.body = tone, .fault = Fault::SlowTrickle, .trickleBytesPerSecond = 12000},
                         .outcome = Outcome::Plays});
    // Two trickle rates put the stream on either side of playback speed: at 12000 bytes a second
    // the player plays, at 5000 it is expected to fall back to buffering.
    row("trickle slower than it plays",
        {.route = {.body = makeToneMp3(30), .fault = Fault::SlowTrickle, .trickleBytesPerSecond = 5000},
         .outcome = Outcome::Buffers});
    // A redirect route carries no body, and its location is a braced placeholder rather than a
    // URL.
    row("302 to the real file", {.route = {.fault = Fault::Redirect, .location = "{inner}"},
                                 .outcome = Outcome::PlaysThrough});
    row("302 to a local file", {.route = {.fault = Fault::Redirect, .location = "{localfile}"},
                                .outcome = Outcome::Fails,
                                .cause = QStringLiteral("The file host sent the stream to an address that is not on the web.")});
    // A certificate the player does not trust is expected to read as an unreachable host, with no
    // message of its own.
    row("untrusted https certificate", {.server = Server::UntrustedTls, .route = {.body = tone},
                                        .outcome = Outcome::Fails,
                                        .cause = QStringLiteral("The file host could not be reached.")});
}

QTEST_MAIN(PlayerNetworkFaultsTest)
#include "player_network_faults_test.moc"
