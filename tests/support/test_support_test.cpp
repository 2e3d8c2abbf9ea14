/*
 * Checks the test helpers themselves: the local HTTP server's routes, faults, raw request log and
 * untrusted TLS; the LAME tone's frame sync and size; the UI stall probe; and the popup watcher.
 * Each test builds its own server, probe or watcher, so no state passes between tests. Most
 * requests go through a QNetworkAccessManager by way of fetch(), which runs the event loop until
 * the reply has finished. One test writes to a raw QTcpSocket instead, so that no client rewrites
 * the request bytes.
 */
#include "tests/support/local_http_server.h"
#include "tests/support/popup_watcher.h"
#include "tests/support/tone_mp3.h"
#include "tests/support/ui_stall_probe.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTest>

using namespace testsupport;

// Lets Route travel through QTest's data columns; addColumn<Route> and QFETCH need it registered
// as a metatype.
Q_DECLARE_METATYPE(testsupport::Route)

namespace {

// Status stays 0 when no HTTP answer came, as on a refused TLS handshake; error is the reply's own
// network error.
struct Fetched {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

Fetched fetch(QNetworkAccessManager& network, const QNetworkRequest& request)
{
    // The reply is deleted when fetch returns, after its status, body and error have been copied
    // out.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    // Runs the event loop for up to 15 s; on a timeout qFatal aborts the whole run rather than
    // failing one test.
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 15000))
        qFatal("no answer from the local server for %s", request.url().toString().toUtf8().constData());
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(), reply->error()};
}

QNetworkRequest requestFor(const QByteArray& url, const QByteArray& range = {})
{
    // fromEncoded keeps the percent escapes as given. The Range header is sent only when one is
    // asked for, so an empty range means a plain request for the whole body.
    QNetworkRequest request(QUrl::fromEncoded(url));
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    return request;
}

// Byte i is 'a' + i % 26, so 30 bytes end in "abcd"; a body that is shifted by anything but a
// multiple of 26, or cut short, fails the comparison.
QByteArray numbered(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>('a' + i % 26));
    return bytes;
}

} // namespace

class TestSupportTest : public QObject {
    Q_OBJECT

private slots:
    void servesRoutes_data();
    void servesRoutes();
    void closedStreamIsWholeTheSecondTime();
    void stallSendsHeadersOnly();
    void keepsRequestsByteForByte();
    void untrustedTlsServesOnlyWhoTrustsIt();
    void toneIsMp3OfTheAskedLength_data();
    void toneIsMp3OfTheAskedLength();
    void stallProbeSeesABusyUiThread();
    void popupWatcherSeesADialog();
};

void TestSupportTest::servesRoutes_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    // The body has 5000 bytes: bytes=5000- starts just past the last byte, hence 416, while
    // bytes=1000- yields the last 4000 bytes with 206.
    const QByteArray body = numbered(5000);
    QTest::newRow("whole") << Route{.body = body} << QByteArray() << 200 << body;
    QTest::newRow("range to the end") << Route{.body = body} << QByteArray("bytes=1000-") << 206 << body.mid(1000);
    QTest::newRow("closed range") << Route{.body = body} << QByteArray("bytes=10-19") << 206 << body.mid(10, 10);
    QTest::newRow("past the end") << Route{.body = body} << QByteArray("bytes=5000-") << 416 << QByteArray();
    // An empty route answers a range with 200 and no body, not with 416.
    QTest::newRow("empty") << Route{} << QByteArray("bytes=0-") << 200 << QByteArray();
    QTest::newRow("not found") << Route{.body = body, .fault = Fault::NotFound} << QByteArray() << 404 << QByteArray("not found");
    // At 20000 bytes per second the 5000 bytes take about a quarter of a second, well inside
    // fetch's 15 s.
    QTest::newRow("trickle") << Route{.body = body, .fault = Fault::SlowTrickle, .trickleBytesPerSecond = 20000} << QByteArray() << 200 << body;
    // The manager follows the redirect, so the status and body are those of /target, which
    // servesRoutes sets up.
    QTest::newRow("redirect") << Route{.fault = Fault::Redirect, .location = "/target"} << QByteArray() << 200 << QByteArray("target");
    // The zero run inserts 300000 zero bytes at offset 1000, for 305000 bytes in all: the body's
    // first 1000, the zeros from 1000 to 300999, then the body's last 4000 from 301000.
    const QByteArray padded = body.left(1000) + QByteArray(300000, '\0') + body.mid(1000);
    const Route zeroRun{.body = body, .zeros = {.at = 1000, .bytes = 300000}};
    QTest::newRow("zero run") << zeroRun << QByteArray() << 200 << padded;
    // bytes=900-301099 spans the last 100 body bytes before the run, all 300000 zeros and the
    // first 100 body bytes after it: 300200 bytes.
    QTest::newRow("range across the zero run") << zeroRun << QByteArray("bytes=900-301099") << 206 << padded.mid(900, 300200);
    // Starts exactly where the run ends, so only the body's last 4000 bytes come back.
    QTest::newRow("range after the zero run") << zeroRun << QByteArray("bytes=301000-") << 206 << padded.mid(301000);
    // With gzip the Range header is ignored: the answer is 200, and the expected body is the whole
    // padded content once unpacked.
    Route gzipped = zeroRun;
    gzipped.gzip = true;
    QTest::newRow("gzip, ranges ignored") << gzipped << QByteArray("bytes=10-") << 200 << padded;
}

void TestSupportTest::servesRoutes()
{
    QFETCH(Route, route);
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    // /target exists in every row, though only the redirect row reaches it.
    LocalHttpServer server;
    server.setRoute("/file.mp3", route);
    server.setRoute("/target", Route{.body = "target"});
    QNetworkAccessManager network;
    const Fetched fetched = fetch(network, requestFor(server.url("/file.mp3"), range));
    QCOMPARE(fetched.status, status);
    QCOMPARE(fetched.body, body);
}

void TestSupportTest::closedStreamIsWholeTheSecondTime()
{
    // The faulty route cuts the connection after 2000 of the 4000 bytes; a second request for the
    // rest, with a range, gets those bytes whole with 206.
    const QByteArray body = numbered(4000);
    LocalHttpServer server;
    server.setRoute("/drop.mp3", Route{.body = body, .fault = Fault::CloseMidStream});
    QNetworkAccessManager network;
    const Fetched first = fetch(network, requestFor(server.url("/drop.mp3")));
    QCOMPARE(first.body, body.left(2000));
    // The cut shows as a network error, not as a short but successful reply.
    QVERIFY(first.error != QNetworkReply::NoError);
    const Fetched second = fetch(network, requestFor(server.url("/drop.mp3"), "bytes=2000-"));
    QCOMPARE(second.status, 206);
    QCOMPARE(second.body, body.mid(2000));
}

void TestSupportTest::stallSendsHeadersOnly()
{
    LocalHttpServer server;
    server.setRoute("/stall.mp3", Route{.body = numbered(4000), .fault = Fault::StallAfterHeaders});
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(requestFor(server.url("/stall.mp3"))));
    // The status proves that the headers arrived; the 300 ms wait then shows that no body byte
    // follows and that the reply stays open.
    QTRY_COMPARE_WITH_TIMEOUT(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200, 10000);
    QTest::qWait(300);
    QVERIFY(!reply->isFinished());
    QCOMPARE(reply->bytesAvailable(), 0);
}

void TestSupportTest::keepsRequestsByteForByte()
{
    LocalHttpServer server;
    // Written on a raw socket so that no client rewrites it: the escapes, the doubled extension
    // and the header's extra spaces must all come back unchanged in the server's log.
    const QByteArray head = "GET /a%20%28b%29-c.mp3.mp3 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Odd:  two  spaces \r\n\r\n";
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(client.waitForConnected(10000));
    client.write(head);
    // The request is logged asynchronously, so the count is polled for up to 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 10000);
    QCOMPARE(server.requests().first(), head);
    QCOMPARE(server.requestTargets().first(), QByteArray("/a%20%28b%29-c.mp3.mp3"));
}

void TestSupportTest::untrustedTlsServesOnlyWhoTrustsIt()
{
    LocalHttpServer server(LocalHttpServer::Security::UntrustedTls);
    server.setRoute("/secure.mp3", Route{.body = "secret"});
    QVERIFY(server.url("/secure.mp3").startsWith("https://127.0.0.1:"));
    QNetworkAccessManager network;

    // With the default CA list, the server's certificate is refused during the handshake.
    const Fetched refused = fetch(network, requestFor(server.url("/secure.mp3")));
    QCOMPARE(refused.error, QNetworkReply::SslHandshakeFailedError);
    // A connection was made, but no HTTP request was ever read from it.
    QVERIFY(server.connectionCount() >= 1);
    QVERIFY(server.requests().isEmpty());

    QNetworkRequest trusting = requestFor(server.url("/secure.mp3"));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Trusting only the server's own certificate is enough for the second request to be served.
    configuration.setCaCertificates({server.certificate()});
    trusting.setSslConfiguration(configuration);
    QNetworkAccessManager trustingNetwork;
    const Fetched served = fetch(trustingNetwork, trusting);
    QCOMPARE(served.error, QNetworkReply::NoError);
    QCOMPARE(served.status, 200);
    QCOMPARE(served.body, QByteArray("secret"));
}

void TestSupportTest::toneIsMp3OfTheAskedLength_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("kbps");
    QTest::newRow("short, low rate") << 1.0 << 32;
    QTest::newRow("longer, higher rate") << 4.0 << 128;
}

void TestSupportTest::toneIsMp3OfTheAskedLength()
{
    QFETCH(double, seconds);
    QFETCH(int, kbps);
    const QByteArray mp3 = makeToneMp3(seconds, kbps);
    // At least two bytes are needed before the header checks below.
    QVERIFY(mp3.size() > 2);
    // Frame sync: eleven set bits.
    QCOMPARE(static_cast<unsigned char>(mp3[0]), 0xFFu);
    QCOMPARE(static_cast<unsigned char>(mp3[1]) & 0xE0u, 0xE0u);
    // At a constant bit rate, bytes = seconds × kbps × 1000 / 8: 1 s at 32 kbps is 4000 bytes, and
    // 4 s at 128 kbps is 64000. The 10% margin allows for whole frames at the ends.
    const double expected = seconds * kbps * 1000 / 8;
    QVERIFY2(std::abs(mp3.size() - expected) < expected * 0.1, qPrintable(QString::number(mp3.size())));
}

void TestSupportTest::stallProbeSeesABusyUiThread()
{
    // The probe starts ticking as soon as it is built; 50 ms of a free event loop must show no
    // stall.
    UiStallProbe probe;
    QTest::qWait(50);
    QVERIFY2(!probe.sawStall(), qPrintable(probe.report()));
    // Held up just beyond the limit, as the UI thread would be by a wait on the network.
    QElapsedTimer busy;
    busy.start();
    // Busy-waits without running the event loop, so the probe's timer cannot tick until the loop
    // is back; the gap then exceeds kUiStallLimitMs by at least a millisecond.
    while (busy.elapsed() <= kUiStallLimitMs) {
    }
    // Gives the overdue tick a chance to run and record the gap.
    QTest::qWait(20);
    QVERIFY2(probe.sawStall(), qPrintable(probe.report()));
}

void TestSupportTest::popupWatcherSeesADialog()
{
    // Built before the box is shown, so it sees the box; it records each popup by its class name.
    PopupWatcher watcher;
    QVERIFY(watcher.popups().isEmpty());
    QMessageBox box(QMessageBox::Information, QStringLiteral("title"), QStringLiteral("text"));
    box.show();
    QTRY_VERIFY(box.isVisible());
    box.close();
    // The box shows up once, by its class name, even after it has closed.
    QCOMPARE(watcher.popups(), QStringList{QStringLiteral("QMessageBox")});
}

// QTEST_MAIN builds the application object that the widget tests need.
QTEST_MAIN(TestSupportTest)
#include "test_support_test.moc"
