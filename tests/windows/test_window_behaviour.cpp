// The program's windows at work: the splash, the menu's buttons, episode windows streaming from a
// local server, reload, and when the program ends.

#include "app/marvelune_splash.h"
#include "episodes/episode_catalogue.h"
#include "episodes/episode_forms.h"
#include "episodes/episode_layout.h"
#include "menu/quorbel.h"
#include "platform/player/media_player_control.h"
#include "platform/toolkit/form_window.h"
#include "platform/toolkit/program.h"
#include "platform/toolkit/window_operations.h"

#include "tests/support/episode_driver.h"
#include "tests/support/local_http_server.h"
#include "tests/support/tone_mp3.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QtTest>

using namespace episodes;
using namespace toolkit;

using testsupport::clickAt;
using testsupport::kReloadStrip;
using testsupport::playerOf;
using testsupport::windowOf;

namespace {

// Drives real windows through Program. A local HTTP server answers each catalogue row's path with
// one tone MP3, and the file host is redirected to it once for all tests. Each test starts from
// Program::resetForTesting and shows the splash, the Quorbel menu or an episode window directly.
// It then polls window pointers from windowOf and player state from playerOf with QTRY waits. A
// reload is triggered by clicking kReloadStrip and detected when windowOf returns a different
// window. Errors reported by Program collect in m_errors, and cleanup fails the test if any
// arrived, including during teardown.
constexpr int kStreamTimeoutMs = 15000;
// The menu follows the splash after half a second; a busy machine only delays it.
constexpr int kMenuTimeoutMs = 10000;
// A point of the reload icon that lies under the player.
const QPoint kIconUnderPlayer(300, 400);

// Safe to call when the player is missing, so QTRY loops can call it while the window is still
// being built. The position must be strictly greater than seconds.
bool isPlayingPast(const FormWindow* window, double seconds)
{
    const player::MediaPlayerControl* control = playerOf(window);
    return control && control->state().status == player::PlaybackStatus::Playing && control->state().position > seconds;
}

// A QVERIFY2 failure returns only from this helper, with the button's name in the message; the
// calling test carries on to its next step.
void clickButton(const FormWindow* window, const QString& name)
{
    QVERIFY2(testsupport::clickButton(window, name), qPrintable(name));
}

// The whole window, frame included, centred on the screen's available area.
bool isCentred(const QWidget* window)
{
    // Allows one pixel either way because QRect::center rounds down, so with an odd size such as
    // 335 the two centres can differ by one.
    const QPoint offset = window->frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    return std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
}

} // namespace

// init and cleanup bracket each slot, while the server and the file-host redirection last for the
// whole run.
class WindowBehaviourTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuFocusStartsOnTheFirstButtonAndTabGoesRound();
    void eachButtonShowsItsOwnEpisode_data();
    void eachButtonShowsItsOwnEpisode();
    void showingAnOpenWindowLoadsNothing();
    void twoEpisodesPlayAtOnceAndReloadTouchesOnlyOne();
    void reloadStartsAFreshWindowFromTheBeginning();
    void onlyTheVisibleStripOfTheIconReloads();
    void reloadOfTheOnlyWindowKeepsTheProgramRunning();
    void closingTheMenuLeavesEpisodesPlayingUntilTheLastCloses();
    void splashShowsTheMenuOnceAndGoes();
    void closingTheSplashEarlyEndsWithoutAMenu();

private:
    // Shows the menu through Program::dispatch. If no Quorbel window results, the QVERIFY returns
    // from this helper only.
    void showMenu();

    // Created in initTestCase and kept for every test.
    std::unique_ptr<testsupport::LocalHttpServer> m_server;
    // Holds error descriptions rather than numbers, so the message in cleanup is readable.
    QStringList m_errors;
};

void WindowBehaviourTest::initTestCase()
{
    m_server = std::make_unique<testsupport::LocalHttpServer>();
    const QByteArray episode = testsupport::makeToneMp3(60);
    // Every row gets the same body at its own path, so the tests check that the right episode
    // loaded through the requested path, not the sound.
    for (const EpisodeRow& row : catalogue())
        m_server->setRoute(testsupport::pathOnFileHost(row), {.body = episode});
    // The server's base address, taken from url with an empty path, becomes the file host for
    // every later stream.
    redirectFileHostForTesting(QString::fromLatin1(m_server->url("")));
    Program::setErrorReporter([this](const RuntimeError& error) { m_errors << error.description(); });
}

void WindowBehaviourTest::init()
{
    // Clears errors left by the previous test; the reporter itself stays installed.
    Program::resetForTesting();
    m_errors.clear();
}

void WindowBehaviourTest::cleanup()
{
    Program::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Runs any work queued during teardown, so errors it reports reach m_errors before the check
    // below.
    QCoreApplication::processEvents();
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join('\n')));
}

void WindowBehaviourTest::showMenu()
{
    Program::dispatch([] {
        showDefaultInstance<menu::Quorbel>();
        return kStatusOk;
    });
    QVERIFY(windowOf<menu::Quorbel>());
}

void WindowBehaviourTest::menuFocusStartsOnTheFirstButtonAndTabGoesRound()
{
    showMenu();
    FormWindow* window = windowOf<menu::Quorbel>();
    QCOMPARE(window->size(), QSize(335, 501));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(isCentred(window));

    QStringList visited{window->focusWidget()->objectName()};
    // Twelve Tab presses from Command1 visit Command2 to Command12 and then wrap back to Command1,
    // giving 13 names in all.
    for (int step = 0; step < 12; ++step) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        visited << window->focusWidget()->objectName();
    }
    QStringList expected;
    for (int number = 1; number <= 12; ++number)
        expected << QStringLiteral("Command%1").arg(number);
    expected << QStringLiteral("Command1");
    QCOMPARE(visited, expected);
}

void WindowBehaviourTest::eachButtonShowsItsOwnEpisode_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<std::function<FormWindow*()>>("episodeWindow");
    // The data tag is the episode class name, which the test reads back with currentDataTag.
    QTest::newRow("Episode01") << "Command1" << std::function<FormWindow*()>(windowOf<Episode01>);
    QTest::newRow("Episode02") << "Command2" << std::function<FormWindow*()>(windowOf<Episode02>);
    QTest::newRow("Episode03") << "Command3" << std::function<FormWindow*()>(windowOf<Episode03>);
    QTest::newRow("Episode04") << "Command4" << std::function<FormWindow*()>(windowOf<Episode04>);
    QTest::newRow("Episode05") << "Command5" << std::function<FormWindow*()>(windowOf<Episode05>);
    QTest::newRow("Episode06") << "Command6" << std::function<FormWindow*()>(windowOf<Episode06>);
    QTest::newRow("Episode07") << "Command7" << std::function<FormWindow*()>(windowOf<Episode07>);
    QTest::newRow("Episode08") << "Command8" << std::function<FormWindow*()>(windowOf<Episode08>);
    QTest::newRow("Episode09") << "Command9" << std::function<FormWindow*()>(windowOf<Episode09>);
    QTest::newRow("Episode10") << "Command10" << std::function<FormWindow*()>(windowOf<Episode10>);
    QTest::newRow("Episode11") << "Command11" << std::function<FormWindow*()>(windowOf<Episode11>);
    QTest::newRow("Episode12") << "Command12" << std::function<FormWindow*()>(windowOf<Episode12>);
}

void WindowBehaviourTest::eachButtonShowsItsOwnEpisode()
{
    QFETCH(QString, button);
    QFETCH(std::function<FormWindow*()>, episodeWindow);
    const QString windowClass = QString::fromLatin1(QTest::currentDataTag());
    // From tag to catalogue row: "Episode07".mid(7) is "07", toInt gives 7, and index 6 is its
    // row.
    const EpisodeRow& row = catalogue()[windowClass.mid(7).toInt() - 1];
    const QByteArray path = testsupport::pathOnFileHost(row);

    showMenu();
    clickButton(windowOf<menu::Quorbel>(), button);
    // The episode window appears some time after the click, so the test polls for it instead of
    // checking at once.
    QTRY_VERIFY(episodeWindow());
    FormWindow* window = episodeWindow();
    QCOMPARE(window->objectName(), windowClass);
    QCOMPARE(window->windowTitle(), windowCaption(row));
    QCOMPARE(window->size(), QSize(335, 486));
    QVERIFY(isCentred(window));
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QTRY_VERIFY_WITH_TIMEOUT(isPlayingPast(window, 0.2), kStreamTimeoutMs);
    // The player asked for exactly the stored path, escapes and doubled extension as they are.
    QVERIFY(m_server->requestTargets().contains(path));
    // 50 is the volume held in the stored player settings.
    QCOMPARE(playerOf(window)->state().volume, 50);
}

void WindowBehaviourTest::showingAnOpenWindowLoadsNothing()
{
    showMenu();
    clickButton(windowOf<menu::Quorbel>(), QStringLiteral("Command5"));
    QTRY_VERIFY(windowOf<Episode05>());
    FormWindow* window = windowOf<Episode05>();
    player::MediaPlayerControl* control = playerOf(window);
    QTRY_VERIFY_WITH_TIMEOUT(isPlayingPast(window, 1.0), kStreamTimeoutMs);

    // A second click on the same button while Episode05 is open must not rebuild the window or its
    // player.
    clickButton(windowOf<menu::Quorbel>(), QStringLiteral("Command5"));
    QTest::qWait(300);
    QVERIFY(windowOf<Episode05>() == window);
    QVERIFY(playerOf(window) == control);
    // A position still past one second shows that playback was not restarted.
    QVERIFY(control->state().position > 1.0);
    // Two windows are loaded: the menu and Episode05.
    QCOMPARE(Program::loadedWindowCount(), 2);
}

void WindowBehaviourTest::twoEpisodesPlayAtOnceAndReloadTouchesOnlyOne()
{
    showMenu();
    clickButton(windowOf<menu::Quorbel>(), QStringLiteral("Command3"));
    clickButton(windowOf<menu::Quorbel>(), QStringLiteral("Command7"));
    QTRY_VERIFY(windowOf<Episode03>() && windowOf<Episode07>());
    QTRY_VERIFY_WITH_TIMEOUT(isPlayingPast(windowOf<Episode03>(), 0.5) && isPlayingPast(windowOf<Episode07>(), 0.5), kStreamTimeoutMs);

    player::MediaPlayerControl* other = playerOf(windowOf<Episode07>());
    // Episode07's position before the reload; it must keep advancing while Episode03 reloads.
    const double before = other->state().position;
    clickAt(windowOf<Episode03>(), kReloadStrip);
    QTRY_VERIFY_WITH_TIMEOUT(isPlayingPast(windowOf<Episode03>(), 0.2), kStreamTimeoutMs);
    // The same pointer shows that Episode07's player was not rebuilt.
    QVERIFY(playerOf(windowOf<Episode07>()) == other);
    QTRY_VERIFY(other->state().position > before + 0.3);
}

void WindowBehaviourTest::reloadStartsAFreshWindowFromTheBeginning()
{
    // Shown without the menu, so Episode05 is the only window.
    Program::dispatch([] {
        showDefaultInstance<Episode05>();
        return kStatusOk;
    });
    FormWindow* old = windowOf<Episode05>();
    QTRY_VERIFY_WITH_TIMEOUT(isPlayingPast(old, 2.0), kStreamTimeoutMs);
    // The listener turns the volume up, moves the window and enlarges it (Episode05 is sizable).
    auto* volume = playerOf(old)->findChild<QSlider*>(QStringLiteral("volumeSlider"));
    QVERIFY(volume);
    // 80 differs from the default 50, so the fresh player's volume check further down can tell old
    // settings from new.
    volume->setValue(80);
    QTRY_COMPARE(playerOf(old)->state().volume, 80);
    old->move(old->pos() + QPoint(40, 30));
    old->resize(400, 560);
    // Captured to show that the reload keeps the same default instance while its window is
    // replaced.
    const std::shared_ptr<Episode05> instance = DefaultInstance<Episode05>().instance();

    clickAt(old, kReloadStrip);
    QTRY_VERIFY(windowOf<Episode05>() && windowOf<Episode05>() != old);
    FormWindow* fresh = windowOf<Episode05>();
    QCOMPARE(DefaultInstance<Episode05>().instance(), instance);
    // The size reverts to the layout's value despite the earlier resize, and the window is centred
    // again despite the move.
    QCOMPARE(fresh->size(), QSize(335, 486));
    QVERIFY(isCentred(fresh));
    const player::MediaPlayerControl* control = playerOf(fresh);
    QTRY_VERIFY_WITH_TIMEOUT(control->state().status == player::PlaybackStatus::Playing, kStreamTimeoutMs);
    QVERIFY2(control->state().position < 1.5, "the episode starts again from the beginning");
    QCOMPARE(control->state().volume, 50);
}

void WindowBehaviourTest::onlyTheVisibleStripOfTheIconReloads()
{
    Program::dispatch([] {
        showDefaultInstance<Episode09>();
        return kStatusOk;
    });
    FormWindow* window = windowOf<Episode09>();
    QVERIFY(window);
    // Checks the test's premise first: if the layout moves and the point no longer lies over the
    // player, the test fails here.
    QVERIFY(playerOf(window)->geometry().contains(kIconUnderPlayer));
    clickAt(window, kIconUnderPlayer);
    QTest::qWait(300);
    QVERIFY2(windowOf<Episode09>() == window, "a click on the player reaches the player, not the icon");

    clickAt(window, kReloadStrip);
    // A click on the strip does reload the window, which gives a new window pointer.
    QTRY_VERIFY(windowOf<Episode09>() && windowOf<Episode09>() != window);
}

void WindowBehaviourTest::reloadOfTheOnlyWindowKeepsTheProgramRunning()
{
    Program::dispatch([] {
        showDefaultInstance<Episode11>();
        return kStatusOk;
    });
    // Episode11 is the only loaded window, both here and after the reload.
    QCOMPARE(Program::loadedWindowCount(), 1);
    FormWindow* window = windowOf<Episode11>();
    clickAt(window, kReloadStrip);
    QTRY_VERIFY(windowOf<Episode11>() && windowOf<Episode11>() != window);
    QTest::qWait(200);
    // No end status once the reload has settled means the program kept running.
    QVERIFY(!Program::endStatus());
    QCOMPARE(Program::loadedWindowCount(), 1);
}

void WindowBehaviourTest::closingTheMenuLeavesEpisodesPlayingUntilTheLastCloses()
{
    showMenu();
    clickButton(windowOf<menu::Quorbel>(), QStringLiteral("Command2"));
    QTRY_VERIFY(windowOf<Episode02>());
    QTRY_VERIFY_WITH_TIMEOUT(isPlayingPast(windowOf<Episode02>(), 0.3), kStreamTimeoutMs);

    // Closing only the menu must not end the program while an episode is playing.
    windowOf<menu::Quorbel>()->close();
    QTest::qWait(200);
    QVERIFY(!windowOf<menu::Quorbel>());
    QVERIFY(!Program::endStatus());
    const double position = playerOf(windowOf<Episode02>())->state().position;
    // Playback keeps advancing after the menu is gone.
    QTRY_VERIFY(playerOf(windowOf<Episode02>())->state().position > position + 0.3);

    windowOf<Episode02>()->close();
    // Closing the last window ends the program with status 0.
    QTRY_COMPARE(Program::endStatus(), std::optional<int>(0));
}

void WindowBehaviourTest::splashShowsTheMenuOnceAndGoes()
{
    Program::dispatch([] {
        showDefaultInstance<app::MarveluneSplash>();
        return kStatusOk;
    });
    FormWindow* splash = windowOf<app::MarveluneSplash>();
    QVERIFY(splash);
    QCOMPARE(splash->size(), QSize(784, 42));
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    // The menu is not shown yet; it follows the splash's timer.
    QVERIFY(!windowOf<menu::Quorbel>());

    QTRY_VERIFY_WITH_TIMEOUT(windowOf<menu::Quorbel>(), kMenuTimeoutMs);
    FormWindow* menuWindow = windowOf<menu::Quorbel>();
    // The splash goes once the menu is shown.
    QTRY_VERIFY(!windowOf<app::MarveluneSplash>());
    // Focus starts on the first episode button.
    QCOMPARE(menuWindow->focusWidget(), menuWindow->childControl(QStringLiteral("Command1")));

    // 1200 ms covers more than two of the splash timer's 500 ms intervals, so a second menu or a
    // returning splash would show up here.
    QTest::qWait(1200);
    QVERIFY(windowOf<menu::Quorbel>() == menuWindow);
    QVERIFY(!windowOf<app::MarveluneSplash>());
    QVERIFY(!Program::endStatus());
}

void WindowBehaviourTest::closingTheSplashEarlyEndsWithoutAMenu()
{
    Program::dispatch([] {
        showDefaultInstance<app::MarveluneSplash>();
        return kStatusOk;
    });
    // Closed straight away, before the timer's first 500 ms tick.
    windowOf<app::MarveluneSplash>()->close();
    QTRY_COMPARE(Program::endStatus(), std::optional<int>(0));
    // Waits past the moment the timer would have fired, to show that no menu appears.
    QTest::qWait(800);
    QVERIFY(!windowOf<menu::Quorbel>());
}

QTEST_MAIN(WindowBehaviourTest)
#include "test_window_behaviour.moc"
