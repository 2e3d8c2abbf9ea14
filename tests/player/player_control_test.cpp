// The control as a listener and its window meet it: what reaches the server, what plays, what the
// compact transport shows and does.
#include "tests/player/episode_settings.h"
#include "tests/player/player_part.h"
#include "platform/player/media_player_control.h"
#include "platform/player/transport_controls.h"
#include "product/product_info.h"
#include "tests/support/local_http_server.h"
#include "tests/support/popup_watcher.h"
#include "tests/support/tone_mp3.h"

#include <QDir>
#include <QLabel>
#include <QSlider>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>

#include <limits>
#include <memory>

using namespace player;
using namespace testsupport;

namespace {

// Every wait on playback state shares this limit; qWaitFor keeps processing events while it polls,
// so the player's signals keep arriving.
constexpr int kTimeoutMs = 15000;
// init() serves the 8-second tone at this path, so each test function can reach it without adding
// a route.
const QByteArray kTonePath = "/tone.mp3";

// Returns false once the time runs out, so a QVERIFY around it fails at the waiting line instead
// of the test hanging.
bool waitForStatus(const MediaPlayerControl& control, PlaybackStatus status)
{
    return QTest::qWaitFor([&] { return control.state().status == status; }, kTimeoutMs);
}

// Real playback, not just a started one: the position moves on by the given seconds.
bool advances(const MediaPlayerControl& control, double seconds)
{
    // The starting point is taken only once playback has begun. For advances(c, 1.0), a first
    // position of 0.2 sets from to 0.2, and the wait passes once 1.2 is reported.
    if (!QTest::qWaitFor([&] { return control.state().position > 0.0; }, kTimeoutMs))
        return false;
    const double from = control.state().position;
    return QTest::qWaitFor([&] { return control.state().position >= from + seconds; }, kTimeoutMs);
}

} // namespace

// init() and cleanup() run around every test function and every data row, so each row gets its own
// server, with only its own requests logged, and its own popup watcher.
class PlayerControlTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void urlReachesTheServerByteForByte_data();
    void urlReachesTheServerByteForByte();
    void playsAtOnceAtHalfVolumeNotMuted();
    void transportShowsWhatPlays();
    void transportShowsTimes_data();
    void transportShowsTimes();
    void listenerPausesStopsAndPlaysAgain();
    void listenerSetsVolumeAndMute();
    void seekBarSeeks();
    void rightClick_data();
    void rightClick();
    void sizeComesFromTheStoredRectangle_data();
    void sizeComesFromTheStoredRectangle();
    void uiModeChoosesWhatShows_data();
    void uiModeChoosesWhatShows();
    void waitsForPlayWithoutAutoStart();
    void localFileIsRefused();

private:
    std::unique_ptr<MediaPlayerControl> makePlayer(const MediaPlayerSettings& settings);

    // The 8-second length is what the expected "0:08" total and the duration check depend on.
    QByteArray m_tone = makeToneMp3(8.0);
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<PopupWatcher> m_popups;
};

void PlayerControlTest::initTestCase()
{
    // The User-Agent check in urlReachesTheServerByteForByte is built from these same two
    // constants.
    QCoreApplication::setApplicationName(QString::fromLatin1(product::kProductName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(product::kVersionText));
}

void PlayerControlTest::init()
{
    m_server = std::make_unique<LocalHttpServer>();
    m_server->setRoute(kTonePath, Route{.body = m_tone});
    m_popups = std::make_unique<PopupWatcher>();
}

void PlayerControlTest::cleanup()
{
    // Any popup that appears during a test fails it here.
    QCOMPARE(m_popups->popups(), QStringList());
    m_popups.reset();
    m_server.reset();
}

std::unique_ptr<MediaPlayerControl> PlayerControlTest::makePlayer(const MediaPlayerSettings& settings)
{
    auto control = std::make_unique<MediaPlayerControl>(settings);
    // Sized to its own hint and shown with no parent, each control is a top-level window. The
    // returned pointer closes it when the test's scope ends.
    control->resize(control->sizeHint());
    control->show();
    return control;
}

void PlayerControlTest::urlReachesTheServerByteForByte_data()
{
    QTest::addColumn<QByteArray>("path");
    // Both paths must reach the server exactly as written: one with percent escapes for spaces and
    // parentheses, one with a doubled extension.
    QTest::newRow("percent escapes")
        << QByteArray("/download/MarveluneNovel/Marvelune%20%28Novel%29%20-%20Episode%2001%20%28"
                      + product::publisherWebDomainLowerCase().toLatin1() + "%29.mp3");
    QTest::newRow("doubled extension")
        << QByteArray("/download/KelvaroMarvelune/Kelvaro-Marvelune-9-Orvanthe-2014-04-04.mp3.mp3");
}

void PlayerControlTest::urlReachesTheServerByteForByte()
{
    QFETCH(QByteArray, path);
    m_server->setRoute(path, Route{.body = m_tone});
    const auto control = makePlayer(episodeSettings(m_server->url(path)));
    QVERIFY(waitForStatus(*control, PlaybackStatus::Playing));

    // value(0) gives an empty array when nothing was asked, so the comparison below fails instead
    // of reading out of range.
    const QByteArray head = m_server->requests().value(0);
    // Only the request line, up to the first CRLF, is compared, e.g. "GET /tone.mp3 HTTP/1.1".
    QCOMPARE(head.left(head.indexOf("\r\n")), "GET " + path + " HTTP/1.1");
    // The CRLFs on both sides make this match a whole header line, so nothing may follow the
    // version.
    const QByteArray userAgent = "\r\nUser-Agent: " + QByteArray(product::kProductName) + '/'
        + QByteArray(product::kVersionText) + "\r\n";
    QVERIFY2(head.contains(userAgent), head.constData());
    // Every request for the stream, not only the first, must use the unchanged path.
    for (const QByteArray& target : m_server->requestTargets())
        QCOMPARE(target, path);
}

void PlayerControlTest::playsAtOnceAtHalfVolumeNotMuted()
{
    const auto control = makePlayer(episodeSettings(m_server->url(kTonePath)));
    // The status is read before any event is processed, so Connecting shows that the default
    // settings start the stream from construction.
    QCOMPARE(control->state().status, PlaybackStatus::Connecting);
    QVERIFY(advances(*control, 1.0));
    const PlaybackState state = control->state();
    QCOMPARE(state.status, PlaybackStatus::Playing);
    QCOMPARE(state.volume, 50);
    QVERIFY(!state.muted);
    QVERIFY(state.duration.has_value());
    // The duration must be within half a second of the tone's 8 s.
    QVERIFY(std::abs(*state.duration - 8.0) < 0.5);
    QVERIFY(state.seekable);
}

void PlayerControlTest::transportShowsWhatPlays()
{
    const auto control = makePlayer(episodeSettings(m_server->url(kTonePath)));
    // Position starts above 0 and must then gain 1.2 s, so it ends above 1.2 s and the elapsed
    // label can no longer show 0:00.
    QVERIFY(advances(*control, 1.2));
    QCOMPARE(part<QLabel>(*control, "statusLine")->text(), QStringLiteral("Playing"));
    QCOMPARE(part<QLabel>(*control, "totalLabel")->text(), QStringLiteral("0:08"));
    QVERIFY(part<QLabel>(*control, "elapsedLabel")->text() != QStringLiteral("0:00"));
    QCOMPARE(part<QSlider>(*control, "volumeSlider")->value(), 50);
    QVERIFY(part<QSlider>(*control, "seekSlider")->isEnabled());
    QVERIFY(part<QSlider>(*control, "seekSlider")->value() > 0);
    QCOMPARE(part<QToolButton>(*control, "playPauseButton")->toolTip(), QStringLiteral("Pause"));
    QCOMPARE(part<QToolButton>(*control, "muteButton")->toolTip(), QStringLiteral("Mute"));
    QCOMPARE(part<QSlider>(*control, "volumeSlider")->toolTip(), QStringLiteral("Volume 50%. Drag to make it louder or softer."));
    // The position moves while the test runs, so only the total's part of the tooltip is fixed.
    QVERIFY2(part<QSlider>(*control, "seekSlider")->toolTip().contains(QStringLiteral(" of 0:08.")),
             qPrintable(part<QSlider>(*control, "seekSlider")->toolTip()));
}

void PlayerControlTest::transportShowsTimes_data()
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("duration"); // below zero: not known
    QTest::addColumn<QString>("elapsed");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("seekTip");
    // 83.4 s shows as 1:23, with the fraction dropped, and 1540 s as 25:40. At an hour or more an
    // hours field appears: 3725 = 3600 + 2·60 + 5 gives 1:02:05.
    QTest::newRow("an episode") << 83.4 << 1540.0 << "1:23" << "25:40"
                                << "Position 1:23 of 25:40. Click or drag to play from another point.";
    QTest::newRow("hours") << 3725.0 << 7322.0 << "1:02:05" << "2:02:02"
                           << "Position 1:02:05 of 2:02:02. Click or drag to play from another point.";
    QTest::newRow("length not known") << 12.0 << -1.0 << "0:12" << "-:--" << "Position 0:12; the length is not known.";
    // A length guessed from a Content-Length of about 2 TB, and a position as far off.
    QTest::newRow("length beyond any stream") << 12.0 << 1.25e11 << "0:12" << "-:--" << "Position 0:12; the length is not known.";
    // A position this far out is also shown as not known, and the tooltip then mentions no length
    // at all.
    QTest::newRow("position beyond any stream") << 1.25e11 << 1.25e11 << "-:--" << "-:--" << "Position not known.";
    QTest::newRow("infinite") << infinity << infinity << "-:--" << "-:--" << "Position not known.";
}

void PlayerControlTest::transportShowsTimes()
{
    QFETCH(double, position);
    QFETCH(double, duration);
    QFETCH(QString, elapsed);
    QFETCH(QString, total);
    QFETCH(QString, seekTip);
    TransportControls transport;
    // Volume 35 and muted are the same in every row, so the volume tooltip has one expected text.
    PlaybackState state{.status = PlaybackStatus::Playing, .position = position, .volume = 35, .muted = true, .seekable = true};
    // A negative duration in the table leaves the optional empty.
    if (duration >= 0.0)
        state.duration = duration;
    // The transport is fed a state directly, with no player or server behind it.
    transport.showState(state);
    QCOMPARE(transport.findChild<QLabel*>(QStringLiteral("elapsedLabel"))->text(), elapsed);
    QCOMPARE(transport.findChild<QLabel*>(QStringLiteral("totalLabel"))->text(), total);
    auto* seek = transport.findChild<QSlider*>(QStringLiteral("seekSlider"));
    QCOMPARE(seek->toolTip(), seekTip);
    // The seek slider is enabled exactly when a total time is shown.
    QCOMPARE(seek->isEnabled(), total != QStringLiteral("-:--"));
    QCOMPARE(transport.findChild<QSlider*>(QStringLiteral("volumeSlider"))->toolTip(),
             QStringLiteral("Volume 35%, muted. Drag to make it louder or softer."));
}

void PlayerControlTest::listenerPausesStopsAndPlaysAgain()
{
    const auto control = makePlayer(episodeSettings(m_server->url(kTonePath)));
    QVERIFY(advances(*control, 0.5));
    auto* playPause = part<QToolButton>(*control, "playPauseButton");

    QTest::mouseClick(playPause, Qt::LeftButton);
    QVERIFY(waitForStatus(*control, PlaybackStatus::Paused));
    QCOMPARE(part<QLabel>(*control, "statusLine")->text(), QStringLiteral("Paused"));
    const double pausedAt = control->state().position;
    QTest::qWait(400);
    // After 400 ms of pause the position may have moved by less than 0.1 s, which leaves room for
    // a report already on its way.
    QVERIFY(control->state().position < pausedAt + 0.1);

    QTest::mouseClick(playPause, Qt::LeftButton);
    QVERIFY(waitForStatus(*control, PlaybackStatus::Playing));
    QVERIFY(advances(*control, 0.3));

    QTest::mouseClick(part<QToolButton>(*control, "stopButton"), Qt::LeftButton);
    QVERIFY(waitForStatus(*control, PlaybackStatus::Stopped));
    QCOMPARE(control->state().position, 0.0);
    // Playing again after Stop must ask the server for the stream once more, so the request count
    // has to grow.
    const auto requestsBefore = m_server->requests().size();

    QTest::mouseClick(playPause, Qt::LeftButton);
    QVERIFY(waitForStatus(*control, PlaybackStatus::Playing));
    QVERIFY(advances(*control, 0.3));
    QVERIFY(m_server->requests().size() > requestsBefore);
}

void PlayerControlTest::listenerSetsVolumeAndMute()
{
    const auto control = makePlayer(episodeSettings(m_server->url(kTonePath)));
    QVERIFY(waitForStatus(*control, PlaybackStatus::Playing));

    auto* volume = part<QSlider>(*control, "volumeSlider");
    // Focus is needed for the key press to reach the slider. The expected 60 assumes one PageUp
    // moves 50 up by 10.
    volume->setFocus();
    QTest::keyClick(volume, Qt::Key_PageUp);
    QTRY_COMPARE_WITH_TIMEOUT(control->state().volume, 60, kTimeoutMs);

    auto* mute = part<QToolButton>(*control, "muteButton");
    QTest::mouseClick(mute, Qt::LeftButton);
    // Mute is applied asynchronously, so the state is polled until it shows.
    QTRY_VERIFY_WITH_TIMEOUT(control->state().muted, kTimeoutMs);
    QCOMPARE(mute->toolTip(), QStringLiteral("Unmute"));
    QTest::mouseClick(mute, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!control->state().muted, kTimeoutMs);
}

void PlayerControlTest::seekBarSeeks()
{
    const auto control = makePlayer(episodeSettings(m_server->url(kTonePath)));
    QVERIFY(advances(*control, 0.2));
    // A seek shows as a jump between two reported positions, which playing alone never makes.
    double last = control->state().position;
    // Normal playback moves only fractions of a second between reports, so a step of more than 4 s
    // can only come from a seek.
    double longestJump = 0.0;
    connect(control.get(), &MediaPlayerControl::stateChanged, this, [&](const PlaybackState& state) {
        longestJump = std::max(longestJump, state.position - last);
        last = state.position;
    });
    auto* seek = part<QSlider>(*control, "seekSlider");
    seek->setFocus();
    // One Right press is expected to carry the 8 s tone forward by more than 4 s, after which it
    // plays on to Finished.
    QTest::keyClick(seek, Qt::Key_Right);
    QTRY_VERIFY_WITH_TIMEOUT(longestJump > 4.0, kTimeoutMs);
    QVERIFY(waitForStatus(*control, PlaybackStatus::Finished));
    QCOMPARE(part<QLabel>(*control, "statusLine")->text(), QStringLiteral("Finished"));
}

void PlayerControlTest::rightClick_data()
{
    QTest::addColumn<bool>("enableContextMenu");
    QTest::newRow("menu off, as the windows store it") << false;
    QTest::newRow("menu on") << true;
}

void PlayerControlTest::rightClick()
{
    QFETCH(bool, enableContextMenu);
    MediaPlayerSettings settings = episodeSettings(m_server->url(kTonePath));
    settings.enableContextMenu = enableContextMenu;
    const auto control = makePlayer(settings);
    // The window must be exposed for windowHandle() to take the clicks below.
    QVERIFY(QTest::qWaitForWindowExposed(control.get()));

    // Clicks go in through the window, as the desktop delivers them, so the toolkit makes its own
    // context-menu requests from them.
    for (const char* target : {"statusLine", "seekSlider", "volumeSlider"}) {
        QWidget* widget = part<QWidget>(*control, target);
        // The part's centre is mapped into the control's coordinates, since the click is delivered
        // to the whole window.
        const QPoint at = widget->mapTo(control.get(), widget->rect().center());
        QTest::mouseClick(control->windowHandle(), Qt::RightButton, {}, at);
        // Waits briefly for a context menu, if one is coming, to pop up.
        QTest::qWait(50);
        QCOMPARE(m_popups->popups().contains(QStringLiteral("QMenu")), enableContextMenu);
        // Any open menu is closed so it cannot swallow the next click. A fresh watcher then counts
        // only the next target, and cleanup does not fail on menus this test expects.
        for (QWidget* popup : QApplication::topLevelWidgets())
            if (popup->inherits("QMenu"))
                popup->close();
        m_popups = std::make_unique<PopupWatcher>();
    }
}

void PlayerControlTest::sizeComesFromTheStoredRectangle_data()
{
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::addColumn<QSize>("size");
    QTest::newRow("episode window") << 8890 << 2461 << QSize(336, 93);
    // 2540 stored units make the 96 pixels of one inch. So 8890 gives 8890·96/2540 = 336, and 2461
    // gives 93.01, shown as 93.
    QTest::newRow("one inch square") << 2540 << 2540 << QSize(96, 96);
}

void PlayerControlTest::sizeComesFromTheStoredRectangle()
{
    QFETCH(int, cx);
    QFETCH(int, cy);
    QFETCH(QSize, size);
    // With an empty URL and no show, only the size is worked out.
    MediaPlayerSettings settings = episodeSettings({});
    settings._cx = cx;
    settings._cy = cy;
    MediaPlayerControl control(settings);
    QCOMPARE(control.sizeHint(), size);
}

void PlayerControlTest::uiModeChoosesWhatShows_data()
{
    QTest::addColumn<QString>("uiMode");
    QTest::addColumn<bool>("controlShows");
    QTest::addColumn<bool>("transportShows");
    QTest::newRow("mini") << QStringLiteral("mini") << true << true;
    QTest::newRow("full") << QStringLiteral("full") << true << true;
    // "none" keeps the control visible but hides its transport, while "invisible" hides the
    // control itself.
    QTest::newRow("none") << QStringLiteral("none") << true << false;
    QTest::newRow("invisible") << QStringLiteral("invisible") << false << false;
}

void PlayerControlTest::uiModeChoosesWhatShows()
{
    QFETCH(QString, uiMode);
    QFETCH(bool, controlShows);
    QFETCH(bool, transportShows);
    MediaPlayerSettings settings = episodeSettings({});
    settings.uiMode = uiMode;
    QWidget window;
    // The window owns the control and deletes it. The control counts as visible only once its
    // parent window has been shown.
    auto* control = new MediaPlayerControl(settings, &window);
    window.show();
    QCOMPARE(control->isVisible(), controlShows);
    QCOMPARE(part<QWidget>(*control, "playPauseButton")->isVisible(), transportShows);
}

void PlayerControlTest::waitsForPlayWithoutAutoStart()
{
    MediaPlayerSettings settings = episodeSettings(m_server->url(kTonePath));
    settings.autoStart = false;
    const auto control = makePlayer(settings);
    // 300 ms gives a wrongful automatic start time to show up in the status or the server log.
    QTest::qWait(300);
    QCOMPARE(control->state().status, PlaybackStatus::Idle);
    // Without autoStart not even a request is made until Play is clicked.
    QVERIFY(m_server->requests().isEmpty());
    QTest::mouseClick(part<QToolButton>(*control, "playPauseButton"), Qt::LeftButton);
    QVERIFY(advances(*control, 0.3));
}

void PlayerControlTest::localFileIsRefused()
{
    // The file holds the real tone under an .mp3 name, so a refusal cannot come from missing or
    // unplayable data.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tone-XXXXXX.mp3"));
    QVERIFY(file.open());
    file.write(m_tone);
    file.flush();
    // The file is offered both as a file URL and as a bare path.
    for (const QString& url : {QUrl::fromLocalFile(file.fileName()).toString(), file.fileName()}) {
        MediaPlayerSettings settings = episodeSettings(url.toUtf8());
        const auto control = makePlayer(settings);
        QVERIFY(waitForStatus(*control, PlaybackStatus::Failed));
        // After 300 ms more, the status must still be Failed and the position still 0, so nothing
        // started playing after the failure.
        QTest::qWait(300);
        QCOMPARE(control->state().status, PlaybackStatus::Failed);
        QCOMPARE(control->state().position, 0.0);
        QCOMPARE(part<QLabel>(*control, "statusLine")->text(), QStringLiteral("Cannot play this stream"));
    }
}

// QTEST_MAIN creates the application object that the widgets need.
QTEST_MAIN(PlayerControlTest)
#include "player_control_test.moc"
