// The media engine's module loads off the UI thread: a player made meanwhile waits for it without
// holding the UI up and starts as asked once it is there; a module that cannot be loaded leaves
// every player saying why, and harmless.
#include "tests/player/episode_settings.h"
#include "tests/player/player_part.h"
#include "platform/player/engine_loader.h"
#include "platform/player/media_player_control.h"
#include "tests/support/popup_watcher.h"
#include "tests/support/ui_stall_probe.h"

#include <QLabel>
#include <QLibraryInfo>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace player;
using namespace testsupport;

namespace {

constexpr int kLoadTimeoutMs = 30000;
// The slow module takes two seconds to load; a UI thread that waited for it would stall that long.
constexpr qint64 kLongestUiStallMs = 1000;
const QString kUnavailable = QStringLiteral("the media engine could not be loaded: ");
// Nothing is ever asked of this address: the stand-in module plays without the network.
const QByteArray kUnusedUrl = "http://127.0.0.1:9/tone.mp3";

std::unique_ptr<MediaPlayerControl> makePlayer(bool autoStart)
{
    MediaPlayerSettings settings = episodeSettings(kUnusedUrl);
    settings.autoStart = autoStart;
    auto control = std::make_unique<MediaPlayerControl>(settings);
    control->show();
    return control;
}

} // namespace

class PlayerEngineLoadTest : public QObject {
    Q_OBJECT

private slots:
    void playersMadeWhileItLoadsStartWhenItIsThere();
    void failedLoadTellsEveryPlayerWhy_data();
    void failedLoadTellsEveryPlayerWhy();

private:
    QTemporaryDir m_folder;
};

void PlayerEngineLoadTest::playersMadeWhileItLoadsStartWhenItIsThere()
{
    EngineLoader::useModuleForTesting(QStringLiteral(SLOW_ENGINE_MODULE_PATH));
    EngineLoader& loader = EngineLoader::instance();
    QCOMPARE(loader.stage(), EngineLoader::Stage::NotStarted);
    UiStallProbe probe;

    // The first player starts the load, as nothing else has.
    const auto playing = makePlayer(true);
    QCOMPARE(loader.stage(), EngineLoader::Stage::Loading);
    QCOMPARE(playing->state().status, PlaybackStatus::Connecting);
    // The listener's requests meanwhile are what the engine starts with.
    part<QSlider>(*playing, "volumeSlider")->setValue(70);
    const auto waiting = makePlayer(false);
    QCOMPARE(waiting->state().status, PlaybackStatus::Idle);
    const auto askedToPlay = makePlayer(false);
    QTest::mouseClick(part<QToolButton>(*askedToPlay, "playPauseButton"), Qt::LeftButton);
    QCOMPARE(askedToPlay->state().status, PlaybackStatus::Connecting);

    QTRY_COMPARE_WITH_TIMEOUT(loader.stage(), EngineLoader::Stage::Ready, kLoadTimeoutMs);
    QVERIFY2(probe.longestGapMs() < kLongestUiStallMs,
             qPrintable(QStringLiteral("the UI thread stalled %1 ms while the module loaded").arg(probe.longestGapMs())));
    QCOMPARE(playing->state().status, PlaybackStatus::Playing);
    QCOMPARE(playing->state().volume, 70);
    QCOMPARE(waiting->state().status, PlaybackStatus::Idle);
    QCOMPARE(askedToPlay->state().status, PlaybackStatus::Playing);
    QCOMPARE(part<QLabel>(*playing, "statusLine")->text(), QStringLiteral("Playing"));

    // Once loaded, a new player starts at once.
    QCOMPARE(makePlayer(true)->state().status, PlaybackStatus::Playing);
}

void PlayerEngineLoadTest::failedLoadTellsEveryPlayerWhy_data()
{
    QVERIFY2(m_folder.isValid(), qPrintable(m_folder.errorString()));
    QFile text(m_folder.filePath(QStringLiteral("not-a-library.so")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("This is no shared library.\n");
    text.close();

    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << m_folder.filePath(QStringLiteral("gone/media-engine.so"))
                             << QStringLiteral("media-engine.so is in none of these folders: %1").arg(m_folder.filePath(QStringLiteral("gone")));
    QTest::newRow("not a library") << text.fileName() << text.fileName();
    QTest::newRow("without the factory")
        << QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6")
        << QString::fromLatin1(kCreatePlaybackEngineSymbol);
}

void PlayerEngineLoadTest::failedLoadTellsEveryPlayerWhy()
{
    QFETCH(QString, module);
    QFETCH(QString, why);
    EngineLoader::useModuleForTesting(module);
    PopupWatcher popups;

    const auto early = makePlayer(true);
    QTRY_COMPARE_WITH_TIMEOUT(EngineLoader::instance().stage(), EngineLoader::Stage::Failed, kLoadTimeoutMs);
    const auto late = makePlayer(true);
    for (MediaPlayerControl* control : {early.get(), late.get()}) {
        QCOMPARE(control->state().status, PlaybackStatus::EngineUnavailable);
        const QString line = part<QLabel>(*control, "statusLine")->text();
        QVERIFY2(line.startsWith(kUnavailable) && line.contains(why), qPrintable(line));
    }

    // The listener's requests change nothing and raise nothing.
    QTest::mouseClick(part<QToolButton>(*early, "playPauseButton"), Qt::LeftButton);
    part<QSlider>(*early, "volumeSlider")->setValue(80);
    QTest::qWait(100);
    QCOMPARE(early->state().status, PlaybackStatus::EngineUnavailable);
    QCOMPARE(part<QSlider>(*early, "volumeSlider")->value(), 50);
    QCOMPARE(popups.popups(), QStringList());
}

QTEST_MAIN(PlayerEngineLoadTest)
#include "player_engine_load_test.moc"
