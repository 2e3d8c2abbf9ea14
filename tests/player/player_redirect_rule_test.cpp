// The stream reader's own handling of redirects, on plain text: how a URL splits into what a
// request needs, where a response head leads, and which redirects are followed.
#include "platform/player/stream/http_redirect.h"

#include <QTest>

#include <optional>

using namespace player::stream;

// Checks the redirect helpers as pure functions on byte strings, with no network involved.
class PlayerRedirectRuleTest : public QObject {
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void question();
    void target_data();
    void target();
    void refusal_data();
    void refusal();
};

void PlayerRedirectRuleTest::split_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("hostPort");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("https") << QByteArray("https://files.example/download/a%20b.mp3") << QByteArray("files.example")
                           << QByteArray("files.example:443") << QByteArray("/download/a%20b.mp3");
    // An explicit port stays in host as well as in hostPort, and a URL with no path gets the
    // target /.
    QTest::newRow("http with a port, no path") << QByteArray("http://127.0.0.1:8080") << QByteArray("127.0.0.1:8080")
                                               << QByteArray("127.0.0.1:8080") << QByteArray("/");
    // The scheme is matched in any case, the query stays in the target and the fragment is never
    // sent.
    QTest::newRow("query kept, fragment dropped") << QByteArray("HTTPS://h/x.mp3?a=1#part") << QByteArray("h")
                                                  << QByteArray("h:443") << QByteArray("/x.mp3?a=1");
    // IPv6 literals keep their brackets, and https without a port gets :443 in hostPort only.
    QTest::newRow("IPv6") << QByteArray("https://[::1]/x") << QByteArray("[::1]") << QByteArray("[::1]:443")
                          << QByteArray("/x");
    QTest::newRow("IPv6 with a port") << QByteArray("http://[::1]:81/x") << QByteArray("[::1]:81")
                                      << QByteArray("[::1]:81") << QByteArray("/x");
    // User information before @ is dropped from both host fields.
    QTest::newRow("user name") << QByteArray("https://user@h/x") << QByteArray("h") << QByteArray("h:443")
                               << QByteArray("/x");
    // Rows with an empty host expect no parts at all: another scheme, an empty host or a bare
    // path.
    QTest::newRow("another scheme") << QByteArray("ftp://h/x") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("no host") << QByteArray("https:///x") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("a path") << QByteArray("/x.mp3") << QByteArray() << QByteArray() << QByteArray();
}

void PlayerRedirectRuleTest::split()
{
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, hostPort);
    QFETCH(QByteArray, target);
    const std::optional<UrlParts> parts = splitHttpUrl(url);
    // An empty expected host stands for a URL that must not split, so the remaining fields are
    // compared only on success.
    QCOMPARE(parts.has_value(), !host.isEmpty());
    if (!parts)
        return;
    QCOMPARE(parts->host, host);
    QCOMPARE(parts->hostPort, hostPort);
    QCOMPARE(parts->target, target);
}

void PlayerRedirectRuleTest::question()
{
    const std::optional<UrlParts> parts = splitHttpUrl("https://files.example:8443/d/Marvelune%20%28Novel%29.mp3");
    QVERIFY(parts);
    // The request is compared byte for byte: the request line with the target still
    // percent-encoded, then User-Agent, Accept, Host with the explicit port, and Connection:
    // close, ending in a blank line.
    QCOMPARE(redirectQuestion(*parts, "Dravimo Marvelune/1.05"),
             QByteArray("GET /d/Marvelune%20%28Novel%29.mp3 HTTP/1.1\r\nUser-Agent: Dravimo Marvelune/1.05\r\n"
                        "Accept: */*\r\nHost: files.example:8443\r\nConnection: close\r\n\r\n"));
}

void PlayerRedirectRuleTest::target_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("target");
    // The head ends without a trailing CRLF and has Location between other headers, so Location
    // has to be found in the middle of the head.
    const auto redirect = [](const char* status, const char* location) {
        return "HTTP/1.1 " + QByteArray(status) + "\r\nContent-Length: 0\r\nLocation: " + location + "\r\nServer: x";
    };
    QTest::newRow("302, absolute") << redirect("302 Found", "https://mirror.example/1/a.mp3")
                                   << QByteArray("https://mirror.example/1/a.mp3");
    QTest::newRow("301, from the root") << redirect("301 Moved Permanently", "/other/b.mp3")
                                        << QByteArray("https://files.example/other/b.mp3");
    // A bare name replaces the last path segment: b.mp3 beside /download/a.mp3 becomes
    // /download/b.mp3.
    QTest::newRow("307, beside the request") << redirect("307 Temporary Redirect", "b.mp3")
                                             << QByteArray("https://files.example/download/b.mp3");
    // A location starting with // keeps the scheme of the base.
    QTest::newRow("308, without a scheme") << redirect("308 Permanent Redirect", "//mirror.example/c.mp3")
                                           << QByteArray("https://mirror.example/c.mp3");
    // A query alone keeps the base path and takes the new query.
    QTest::newRow("303, a query") << redirect("303 See Other", "?token=1")
                                  << QByteArray("https://files.example/download/a.mp3?token=1");
    QTest::newRow("to plain http") << redirect("302 Found", "http://127.0.0.1:8080/")
                                   << QByteArray("http://127.0.0.1:8080/");
    // HTTP/1.0 is accepted, the header name is matched in any case, and spaces around the value
    // are trimmed.
    QTest::newRow("header name in lower case") << QByteArray("HTTP/1.0 302 Found\r\nlocation:   /x.mp3  ")
                                               << QByteArray("https://files.example/x.mp3");
    // From here on no target is expected: a status outside the redirect codes above (304
    // included), a missing or empty Location, a head that is not HTTP, or nothing at all.
    QTest::newRow("200 with a Location") << redirect("200 OK", "/x.mp3") << QByteArray();
    QTest::newRow("304") << redirect("304 Not Modified", "/x.mp3") << QByteArray();
    QTest::newRow("302 without a Location") << QByteArray("HTTP/1.1 302 Found\r\nContent-Length: 0") << QByteArray();
    QTest::newRow("302 with an empty Location") << redirect("302 Found", "") << QByteArray();
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\nLocation: /x") << QByteArray();
    QTest::newRow("nothing") << QByteArray() << QByteArray();
}

void PlayerRedirectRuleTest::target()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, target);
    // A missing target is compared as an empty array, so it matches the rows that expect none.
    QCOMPARE(redirectTarget(head, "https://files.example/download/a.mp3").value_or(QByteArray()), target);
}

void PlayerRedirectRuleTest::refusal_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("refusal");
    const QString downgrade = QStringLiteral("The file host sent the stream from https to plain http, which is not followed.");
    const QString offWeb = QStringLiteral("The file host sent the stream to an address that is not on the web.");
    // An empty refusal means the redirect is followed; only https to http counts as a downgrade,
    // and the case of the scheme does not matter.
    QTest::newRow("https to https") << QByteArray("https://a/x") << QByteArray("https://b/y") << QString();
    QTest::newRow("https to HTTPS") << QByteArray("https://a/x") << QByteArray("HTTPS://b/y") << QString();
    QTest::newRow("http to https") << QByteArray("http://a/x") << QByteArray("https://b/y") << QString();
    QTest::newRow("http to http") << QByteArray("http://a/x") << QByteArray("http://b/y") << QString();
    QTest::newRow("https to http") << QByteArray("https://a/x") << QByteArray("http://b/y") << downgrade;
    QTest::newRow("HTTPS to HTTP") << QByteArray("HTTPS://a/x") << QByteArray("HTTP://127.0.0.1/") << downgrade;
    // Any scheme other than http or https is off the web, whatever the scheme it comes from.
    QTest::newRow("https to a file") << QByteArray("https://a/x") << QByteArray("file:///etc/passwd") << offWeb;
    QTest::newRow("http to ftp") << QByteArray("http://a/x") << QByteArray("ftp://b/y") << offWeb;
    QTest::newRow("https to data") << QByteArray("https://a/x") << QByteArray("data:audio/mpeg,AAAA") << offWeb;
}

void PlayerRedirectRuleTest::refusal()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, refusal);
    // A redirect that is allowed gives no text, which is compared as an empty string.
    QCOMPARE(refusedRedirect(from, to).value_or(QString()), refusal);
}

// No application object is made, since the helpers work on plain text alone.
QTEST_APPLESS_MAIN(PlayerRedirectRuleTest)
#include "player_redirect_rule_test.moc"
