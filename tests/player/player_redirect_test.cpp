// Where a file host may send a stream: from https on to https only, checked before anything is
// sent to the new address, so that no plain http service on this machine ever hears from the
// player. The https host's self-signed certificate is made trusted in the system store of this
// test's own mount namespace.
#include "tests/player/episode_settings.h"
#include "platform/player/media_player_control.h"
#include "tests/support/local_http_server.h"
#include "tests/support/network_sandbox.h"
#include "tests/support/tone_mp3.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <memory>

using namespace player;
using namespace testsupport;

namespace {

constexpr int kTimeoutMs = 20000;
const QString kSystemTrustStore = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");

// In a location, "{https}" and "{http}" stand for the URLs of the https host and of the plain
// service beside it.
struct RedirectCase {
    QByteArray location;
    bool plays = false;
    QString cause{};
};

} // namespace

Q_DECLARE_METATYPE(RedirectCase)

class PlayerRedirectTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void redirect_data();
    void redirect();

private:
    QByteArray m_tone = makeToneMp3(2.0);
    std::unique_ptr<LocalHttpServer> m_https;
    std::unique_ptr<LocalHttpServer> m_plain;
};

void PlayerRedirectTest::initTestCase()
{
    m_https = std::make_unique<LocalHttpServer>(LocalHttpServer::Security::UntrustedTls);
    m_plain = std::make_unique<LocalHttpServer>();
    QFile systemStore(kSystemTrustStore);
    QVERIFY(systemStore.open(QIODevice::ReadOnly));
    NetworkSandbox::replaceFile(kSystemTrustStore, systemStore.readAll() + '\n' + m_https->certificate().toPem());
    for (LocalHttpServer* server : {m_https.get(), m_plain.get()})
        server->setRoute("/inner.mp3", Route{.body = m_tone});
    m_https->setRoute("/hop.mp3", Route{.fault = Fault::Redirect, .location = "/inner.mp3"});
    m_https->setRoute("/loop.mp3", Route{.fault = Fault::Redirect, .location = "/loop.mp3"});
}

void PlayerRedirectTest::redirect_data()
{
    QTest::addColumn<RedirectCase>("redirectCase");
    const auto row = [](const char* name, RedirectCase redirectCase) { QTest::newRow(name) << redirectCase; };
    const QString downgrade = QStringLiteral("The file host sent the stream from https to plain http, which is not followed.");

    row("to https", {"{https}/inner.mp3", true});
    row("to a path on the same host", {"/inner.mp3", true});
    row("twice, staying on https", {"{https}/hop.mp3", true});
    row("to plain http on this machine", {"{http}/inner.mp3", false, downgrade});
    row("to https, then on to plain http", {"{https}/hop-down.mp3", false, downgrade});
    row("to a local file", {"file:///etc/hostname", false,
                            QStringLiteral("The file host sent the stream to an address that is not on the web.")});
    row("round in a circle", {"{https}/loop.mp3", false, QStringLiteral("The file host sent the stream on too many times.")});
}

void PlayerRedirectTest::redirect()
{
    QFETCH(RedirectCase, redirectCase);
    const auto expand = [&](QByteArray text) {
        return text.replace("{https}", m_https->url("")).replace("{http}", m_plain->url(""));
    };
    m_https->setRoute("/hop-down.mp3", Route{.fault = Fault::Redirect, .location = expand("{http}/inner.mp3")});
    m_https->setRoute("/episode.mp3", Route{.fault = Fault::Redirect, .location = expand(redirectCase.location)});
    const int plainConnections = m_plain->connectionCount();

    auto control = std::make_unique<MediaPlayerControl>(episodeSettings(m_https->url("/episode.mp3")));
    control->show();
    if (redirectCase.plays) {
        QTRY_VERIFY_WITH_TIMEOUT(control->state().position >= 1.0, kTimeoutMs);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(control->state().status, PlaybackStatus::Failed, kTimeoutMs);
        QCOMPARE(control->state().errorText, redirectCase.cause);
        QCOMPARE(control->state().position, 0.0);
    }
    control.reset();
    QCOMPARE(m_plain->connectionCount(), plainConnections);
}

int main(int argc, char** argv)
{
    NetworkSandbox::enter();
    QApplication app(argc, argv);
    PlayerRedirectTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "player_redirect_test.moc"
