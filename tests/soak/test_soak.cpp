// Twelve episode windows stream from a local server that fails them in every way a file host can,
// while reloads, closes and the menu's buttons hammer them; afterwards nothing is left over.

#include "app/marvelune_splash.h"
#include "episodes/episode_layout.h"
#include "menu/quorbel.h"
#include "platform/player/media_player_control.h"
#include "platform/toolkit/form_window.h"
#include "platform/toolkit/program.h"
#include "platform/toolkit/window_operations.h"

#include "tests/support/episode_driver.h"
#include "tests/support/local_http_server.h"
#include "tests/support/popup_watcher.h"
#include "tests/support/silent_resolver.h"
#include "tests/support/tone_mp3.h"
#include "tests/support/ui_stall_probe.h"

#include <QPointer>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <random>

using namespace testsupport;
using toolkit::FormWindow;
using toolkit::Program;

namespace {

// Fixed, so that a failing run can be run again step for step.
constexpr std::mt19937::result_type kSeed = 20140307;
constexpr int kFaultRounds = 4;
constexpr int kStepsPerRound = 30;
constexpr int kShortestPauseMs = 10;
constexpr int kLongestPauseMs = 150;
constexpr int kStepTimeoutMs = 5000;
constexpr int kPlayTimeoutMs = 20000;
// Engines are torn down off the UI thread; one cut off in a stalled read has to notice the cancel,
// one in a name lookup waits it out (ten seconds).
constexpr int kThreadsBackTimeoutMs = 30000;

enum class Step { Reload, DoubleReload, Close, ShowFromMenu };

struct StepChance {
    Step step;
    int weight;
};

// What a listener does to an open window; a closed one can only be shown from the menu.
constexpr std::array kStepsOnAnOpenWindow{
    StepChance{Step::Reload, 50},
    StepChance{Step::DoubleReload, 15},
    StepChance{Step::Close, 20},
    StepChance{Step::ShowFromMenu, 15},
};

// What the file host does with one request: the whole episode, or one of its faults.
std::vector<Route> hostBehaviours(const QByteArray& episode, const QByteArray& garbage, quint16 refusedPort)
{
    return {
        Route{.body = episode},
        Route{.body = episode, .fault = Fault::NotFound},
        Route{.body = episode, .fault = Fault::StallAfterHeaders},
        Route{.body = episode, .fault = Fault::CloseMidStream},
        // Half the episode's bit rate: the player runs dry and buffers again and again.
        Route{.body = episode, .fault = Fault::SlowTrickle, .trickleBytesPerSecond = 4000},
        Route{.body = garbage},
        // Sent on to a port where nothing listens: the connection is refused.
        Route{.fault = Fault::Redirect, .location = "http://127.0.0.1:" + QByteArray::number(refusedPort) + "/episode.mp3"},
        // Sent on to a host whose name lookup gets no answer: a player waits in it for seconds.
        Route{.fault = Fault::Redirect, .location = "http://" + SilentResolver::kHost + "/episode.mp3"},
    };
}

std::discrete_distribution<std::size_t> stepChances()
{
    std::vector<int> weights;
    for (const StepChance& chance : kStepsOnAnOpenWindow)
        weights.push_back(chance.weight);
    return {weights.begin(), weights.end()};
}

QByteArray randomBytes(std::mt19937& random, int size)
{
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = static_cast<char>(byte(random));
    return bytes;
}

bool isPlaying(const FormWindow* window)
{
    const player::MediaPlayerControl* control = playerOf(window);
    return control && control->state().status == player::PlaybackStatus::Playing && control->state().position > 0.2;
}

int threadsBesidePoolWorkers()
{
    const ThreadCensus census = threadCensus();
    return census.all - census.poolWorkers;
}

// Counts the top-level windows that come on screen, by window class.
class WindowShowCounter : public QObject {
public:
    WindowShowCounter() { qApp->installEventFilter(this); }
    ~WindowShowCounter() override { qApp->removeEventFilter(this); }

    void clear() { m_shown.clear(); }
    int count(const QString& windowClass) const { return m_shown.value(windowClass); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            ++m_shown[watched->objectName()];
        return false;
    }

private:
    QHash<QString, int> m_shown;
};

} // namespace

class SoakTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void twelveWindowsUnderFaultsReloadsAndCloses();

private:
    void startProgram();
    void runFaultRound();
    void takeStep(int episode);
    void verifyWindows() const;
    void playEveryEpisodeAgain();
    void closeEverything();

    std::mt19937 m_random{kSeed};
    std::discrete_distribution<std::size_t> m_stepChance = stepChances();
    std::unique_ptr<LocalHttpServer> m_server;
    SilentResolver m_resolver;
    std::vector<Route> m_hostBehaviours;
    std::array<bool, episodes::kEpisodeCount> m_open{};
    WindowShowCounter m_shows;
    QStringList m_errors;
    int m_baselineThreads = 0;
};

void SoakTest::initTestCase()
{
    QVERIFY2(m_resolver.unavailable().isEmpty(), qPrintable(m_resolver.unavailable()));
    m_server = std::make_unique<LocalHttpServer>();
    m_hostBehaviours = hostBehaviours(makeToneMp3(20), randomBytes(m_random, 64 * 1024), unusedLocalPort());
    episodes::redirectFileHostForTesting(QString::fromLatin1(m_server->url("")));
    Program::setErrorReporter([this](const toolkit::RuntimeError& error) { m_errors << error.description(); });
    m_baselineThreads = threadsBesidePoolWorkers();
}

void SoakTest::twelveWindowsUnderFaultsReloadsAndCloses()
{
    PopupWatcher popups;
    UiStallProbe probe;

    startProgram();
    for (int round = 0; round < kFaultRounds && !QTest::currentTestFailed(); ++round)
        runFaultRound();
    if (!QTest::currentTestFailed())
        playEveryEpisodeAgain();
    if (!QTest::currentTestFailed())
        closeEverything();
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(popups.popups(), QStringList());
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    QVERIFY2(!probe.sawStall(), qPrintable(probe.report()));
    // Every engine's threads end; the teardown pool's idle workers expire by themselves later.
    QTRY_VERIFY_WITH_TIMEOUT(threadsBesidePoolWorkers() <= m_baselineThreads, kThreadsBackTimeoutMs);
}

void SoakTest::startProgram()
{
    Program::dispatch([] {
        toolkit::showDefaultInstance<app::MarveluneSplash>();
        return toolkit::kStatusOk;
    });
    QTRY_VERIFY_WITH_TIMEOUT(windowOf<menu::Quorbel>() && !windowOf<app::MarveluneSplash>(), kStepTimeoutMs);
}

void SoakTest::runFaultRound()
{
    std::uniform_int_distribution<std::size_t> behaviour(0, m_hostBehaviours.size() - 1);
    for (const EpisodeWindowClass& episode : episodeWindowClasses())
        m_server->setRoute(pathOnFileHost(episode.row), m_hostBehaviours[behaviour(m_random)]);

    std::uniform_int_distribution<int> episode(0, int(episodes::kEpisodeCount) - 1);
    for (int step = 0; step < kStepsPerRound && !QTest::currentTestFailed(); ++step)
        takeStep(episode(m_random));
}

void SoakTest::takeStep(int episode)
{
    const EpisodeWindowClass& episodeClass = episodeWindowClasses()[episode];
    const QPointer<FormWindow> before = episodeClass.window();
    const bool wasOpen = before;
    Step step = Step::ShowFromMenu;
    if (wasOpen)
        step = kStepsOnAnOpenWindow[m_stepChance(m_random)].step;

    m_shows.clear();
    switch (step) {
    case Step::Reload:
        clickAt(before, kReloadStrip);
        break;
    case Step::DoubleReload:
        // The second click reaches the old window before the first has been handled.
        clickAt(before, kReloadStrip);
        clickAt(before, kReloadStrip);
        break;
    case Step::Close:
        before->close();
        m_open[episode] = false;
        break;
    case Step::ShowFromMenu:
        QVERIFY(clickButton(windowOf<menu::Quorbel>(), episodeClass.menuButton));
        m_open[episode] = true;
        break;
    }
    std::uniform_int_distribution<int> pause(kShortestPauseMs, kLongestPauseMs);
    QTest::qWait(pause(m_random));

    const QByteArray name = episodeClass.windowClass.toLatin1();
    if (step == Step::Reload || step == Step::DoubleReload)
        QTRY_VERIFY2_WITH_TIMEOUT(!before && episodeClass.window(), name.constData(), kStepTimeoutMs);
    if (step == Step::ShowFromMenu && wasOpen)
        QVERIFY2(before && episodeClass.window() == before, "showing an open window loads nothing");
    // One fresh window per reload, however many clicks reached the old one; none for an open window.
    const bool freshWindow = step == Step::Reload || step == Step::DoubleReload || (step == Step::ShowFromMenu && !wasOpen);
    QCOMPARE(m_shows.count(episodeClass.windowClass), freshWindow ? 1 : 0);
    verifyWindows();
}

void SoakTest::verifyWindows() const
{
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    QVERIFY(windowOf<menu::Quorbel>());
    for (std::size_t i = 0; i < episodes::kEpisodeCount; ++i)
        QVERIFY2(bool(episodeWindowClasses()[i].window()) == m_open[i], qPrintable(episodeWindowClasses()[i].windowClass));
    QCOMPARE(Program::loadedWindowCount(), 1 + int(std::count(m_open.begin(), m_open.end(), true)));
    QVERIFY(!Program::endStatus());
}

void SoakTest::playEveryEpisodeAgain()
{
    // With the host whole again, every window shows its episode, and a fresh player plays it.
    for (const EpisodeWindowClass& episode : episodeWindowClasses())
        m_server->setRoute(pathOnFileHost(episode.row), m_hostBehaviours.front());
    for (const EpisodeWindowClass& episode : episodeWindowClasses()) {
        if (FormWindow* window = episode.window())
            clickAt(window, kReloadStrip);
        else
            QVERIFY(clickButton(windowOf<menu::Quorbel>(), episode.menuButton));
        QTest::qWait(kShortestPauseMs);
    }
    m_open.fill(true);
    for (const EpisodeWindowClass& episode : episodeWindowClasses())
        QTRY_VERIFY2_WITH_TIMEOUT(isPlaying(episode.window()), qPrintable(episode.windowClass), kPlayTimeoutMs);
    verifyWindows();
}

void SoakTest::closeEverything()
{
    windowOf<menu::Quorbel>()->close();
    std::vector<int> order(episodes::kEpisodeCount);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), m_random);
    const int last = order.back();
    order.pop_back();
    for (int episode : order) {
        episodeWindowClasses()[episode].window()->close();
        QTest::qWait(20);
        QVERIFY(!Program::endStatus());
    }

    // A reload of the only window left keeps the program; closing it ends the program cleanly.
    const QPointer<FormWindow> only = episodeWindowClasses()[last].window();
    clickAt(only, kReloadStrip);
    QTRY_VERIFY_WITH_TIMEOUT(!only && episodeWindowClasses()[last].window(), kStepTimeoutMs);
    QTest::qWait(100);
    QVERIFY(!Program::endStatus());
    QCOMPARE(Program::loadedWindowCount(), 1);
    episodeWindowClasses()[last].window()->close();
    QTRY_COMPARE(Program::endStatus(), std::optional<int>(0));
    QCOMPARE(Program::loadedWindowCount(), 0);
}

QTEST_MAIN(SoakTest)
#include "test_soak.moc"
