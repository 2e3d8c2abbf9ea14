// The rules that turn the engine's reports into the one state the player shows.
#include "platform/player/playback_state_tracker.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace player;

namespace {

// Each value names one report the engine can make; apply turns it into exactly one tracker call,
// so a table row can replay a whole sequence of reports as a list.
enum class Report { Load, Loaded, Pause, Resume, CacheEmpty, CacheFilled, EndOfFile, Stop, Error, Refused };

// End of file, stop and error all reach the tracker through fileEnded and differ only in the
// EndReason; only Error and Refused pass a text, which is what the hasError column detects.
void apply(PlaybackStateTracker& tracker, Report report)
{
    switch (report) {
    case Report::Load: tracker.loadStarted(); break;
    case Report::Loaded: tracker.fileLoaded(); break;
    case Report::Pause: tracker.pauseChanged(true); break;
    case Report::Resume: tracker.pauseChanged(false); break;
    case Report::CacheEmpty: tracker.pausedForCacheChanged(true); break;
    case Report::CacheFilled: tracker.pausedForCacheChanged(false); break;
    case Report::EndOfFile: tracker.fileEnded(EndReason::Finished); break;
    case Report::Stop: tracker.fileEnded(EndReason::Stopped); break;
    case Report::Error: tracker.fileEnded(EndReason::Failed, QStringLiteral("loading failed")); break;
    case Report::Refused: tracker.refused(QStringLiteral("not a network stream")); break;
    }
}

} // namespace

// Lets QList<Report> serve as a QTest data column; without it addColumn<QList<Report>> would not
// compile.
Q_DECLARE_METATYPE(Report)

class PlayerStateTest : public QObject {
    Q_OBJECT

private slots:
    void status_data();
    void status();
    void stopReturnsToTheStart();
    void aNewLoadForgetsTheLastStream();
    void valuesOutOfRangeAreKeptSane_data();
    void valuesOutOfRangeAreKeptSane();
};

// Each row is a sequence of reports replayed in order on a fresh tracker, with the status and
// error flag it must end in; together the rows fix which condition wins when several hold at once.
void PlayerStateTest::status_data()
{
    using enum Report;
    QTest::addColumn<QList<Report>>("reports");
    QTest::addColumn<PlaybackStatus>("status");
    QTest::addColumn<bool>("hasError");

    QTest::newRow("nothing yet") << QList<Report>{} << PlaybackStatus::Idle << false;
    QTest::newRow("opening") << QList{Load} << PlaybackStatus::Connecting << false;
    QTest::newRow("opened") << QList{Load, Loaded} << PlaybackStatus::Playing << false;
    QTest::newRow("cache ran dry") << QList{Load, Loaded, CacheEmpty} << PlaybackStatus::Buffering << false;
    QTest::newRow("cache filled again") << QList{Load, Loaded, CacheEmpty, CacheFilled} << PlaybackStatus::Playing << false;
    QTest::newRow("paused") << QList{Load, Loaded, Pause} << PlaybackStatus::Paused << false;
    QTest::newRow("resumed") << QList{Load, Loaded, Pause, Resume} << PlaybackStatus::Playing << false;
    // A dry cache outranks a pause: Pause then CacheEmpty shows Buffering, not Paused.
    QTest::newRow("paused while the cache is dry") << QList{Load, Loaded, Pause, CacheEmpty} << PlaybackStatus::Buffering
                                                  << false;
    // A pause that arrives while opening does not replace Connecting, yet it is remembered: the
    // next row, Load, Pause, Loaded, ends Paused.
    QTest::newRow("paused while opening") << QList{Load, Pause} << PlaybackStatus::Connecting << false;
    QTest::newRow("opened paused") << QList{Load, Pause, Loaded} << PlaybackStatus::Paused << false;
    QTest::newRow("played to the end") << QList{Load, Loaded, EndOfFile} << PlaybackStatus::Finished << false;
    QTest::newRow("stopped") << QList{Load, Loaded, Stop} << PlaybackStatus::Stopped << false;
    QTest::newRow("failed to open") << QList{Load, Error} << PlaybackStatus::Failed << true;
    // Failure outranks buffering, and it sets an error text even after the cache ran dry.
    QTest::newRow("failed while the cache was dry") << QList{Load, Loaded, CacheEmpty, Error} << PlaybackStatus::Failed
                                                   << true;
    // A new load after a failure clears the error text, so hasError is false although Error came
    // before.
    QTest::newRow("opened again after failing") << QList{Load, Error, Load} << PlaybackStatus::Connecting << false;
    // Refused reaches Failed with a text even when no load was ever started.
    QTest::newRow("refused before opening") << QList{Refused} << PlaybackStatus::Failed << true;
}

// A fresh tracker for each row keeps rows from sharing state.
void PlayerStateTest::status()
{
    QFETCH(QList<Report>, reports);
    QFETCH(PlaybackStatus, status);
    QFETCH(bool, hasError);
    PlaybackStateTracker tracker;
    for (Report report : reports)
        apply(tracker, report);
    QCOMPARE(tracker.state().status, status);
    // Only whether the error text is present is compared, so the row does not depend on the
    // wording of the message.
    QCOMPARE(!tracker.state().errorText.isEmpty(), hasError);
}

// Finishing keeps the last position, 12.5 here, while a stop that follows resets it to 0.
void PlayerStateTest::stopReturnsToTheStart()
{
    PlaybackStateTracker tracker;
    tracker.loadStarted();
    tracker.fileLoaded();
    tracker.positionChanged(12.5);
    tracker.fileEnded(EndReason::Finished);
    QCOMPARE(tracker.state().position, 12.5);
    tracker.fileEnded(EndReason::Stopped);
    QCOMPARE(tracker.state().position, 0.0);
}

// loadStarted clears position, duration, seekability and the error text of the stream before it,
// but volume is not tied to a stream and survives: 30.0 in, 30 out.
void PlayerStateTest::aNewLoadForgetsTheLastStream()
{
    PlaybackStateTracker tracker;
    tracker.loadStarted();
    tracker.fileLoaded();
    tracker.durationChanged(300.0);
    tracker.positionChanged(42.0);
    tracker.seekableChanged(true);
    tracker.volumeChanged(30.0);
    tracker.fileEnded(EndReason::Failed, QStringLiteral("network error"));
    tracker.loadStarted();
    const PlaybackState& state = tracker.state();
    QCOMPARE(state.position, 0.0);
    QVERIFY(!state.duration.has_value());
    QVERIFY(!state.seekable);
    QVERIFY(state.errorText.isEmpty());
    QCOMPARE(state.volume, 30);
}

// Each row pairs raw engine values with what the state must show: 49.6 shows as a volume of 50,
// 130 is clamped to 100 and -5 to 0, buffering 120 becomes 100 and -1 becomes 0, and durations of
// 0, NaN or 1.25e11 all count as unknown.
void PlayerStateTest::valuesOutOfRangeAreKeptSane_data()
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<double>("duration");
    QTest::addColumn<bool>("durationKnown");
    QTest::addColumn<double>("volume");
    QTest::addColumn<int>("shownVolume");
    QTest::addColumn<int>("buffering");
    QTest::addColumn<int>("shownBuffering");
    QTest::newRow("ordinary") << 61.5 << true << 49.6 << 50 << 40 << 40;
    QTest::newRow("no length, soft boost, overshoot") << 0.0 << false << 130.0 << 100 << 120 << 100;
    QTest::newRow("not a number, below zero") << nan << false << -5.0 << 0 << -1 << 0;
    // What a length guessed from a Content-Length of about 2 TB comes to.
    QTest::newRow("no real length") << 1.25e11 << false << 50.0 << 50 << 0 << 0;
}

// On top of the row's values, every row also feeds a NaN position, which must show as 0.
void PlayerStateTest::valuesOutOfRangeAreKeptSane()
{
    QFETCH(double, duration);
    QFETCH(bool, durationKnown);
    QFETCH(double, volume);
    QFETCH(int, shownVolume);
    QFETCH(int, buffering);
    QFETCH(int, shownBuffering);
    PlaybackStateTracker tracker;
    tracker.durationChanged(duration);
    tracker.volumeChanged(volume);
    tracker.bufferingPercentChanged(buffering);
    tracker.positionChanged(std::nan(""));
    QCOMPARE(tracker.state().duration.has_value(), durationKnown);
    QCOMPARE(tracker.state().volume, shownVolume);
    QCOMPARE(tracker.state().bufferingPercent, shownBuffering);
    // The NaN from positionChanged must not reach the state; it shows as 0.0.
    QCOMPARE(tracker.state().position, 0.0);
}

QTEST_APPLESS_MAIN(PlayerStateTest)
#include "player_state_test.moc"
