// A program whose media engine cannot be loaded still works as a listener knows it: the splash gives
// way to the menu, episode windows open and reload and say why they cannot play, the web links
// open their pages, and closing the last window ends the program.

#include "app/marvelune_splash.h"
#include "episodes/episode_forms.h"
#include "menu/quorbel.h"
#include "platform/player/engine_loader.h"
#include "platform/player/media_player_control.h"
#include "platform/toolkit/form_window.h"
#include "platform/toolkit/program.h"
#include "platform/toolkit/window_operations.h"

#include "tests/support/episode_driver.h"
#include "tests/support/popup_watcher.h"
#include "tests/support/stand_in_opener.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace toolkit;
using testsupport::playerOf;
using testsupport::windowOf;

namespace {

// Each episode window's status text is expected to begin with this prefix. The reason for the
// failure follows it, so the test matches it with startsWith rather than an exact compare.
const QString kUnavailable = QStringLiteral("the media engine could not be loaded: ");
// The banner of the menu, which opens the publisher's home page.
const QPoint kBannerMiddle(167, 480);

// Looks up the QLabel named "statusLine" among the children of the window's player control. If the
// control or the label is absent it returns an empty string, so the startsWith check fails and the
// failure message shows nothing.
QString statusLine(const FormWindow* window)
{
    const player::MediaPlayerControl* control = playerOf(window);
    const auto* line = control ? control->findChild<QLabel*>(QStringLiteral("statusLine")) : nullptr;
    return line ? line->text() : QString();
}

} // namespace

class WithoutMediaEngineTest : public QObject {
    Q_OBJECT
private slots:
    void everythingButPlaybackWorks();
};

void WithoutMediaEngineTest::everythingButPlaybackWorks()
{
    // The engine module path points into a fresh, empty temporary directory. No file exists there,
    // so loading the engine must fail. The directory is removed when the test returns.
    QTemporaryDir nowhere;
    player::EngineLoader::useModuleForTesting(nowhere.filePath(QStringLiteral("media-engine.so")));
    QStringList errors;
    // Every runtime error's description is collected here, and the list must still be empty at the
    // end. The lambda captures `errors` by reference, so the list has to outlive any reported
    // error.
    Program::setErrorReporter([&](const RuntimeError& error) { errors << error.description(); });
    // The opener records each page-open request in runs(). The banner click below must produce
    // exactly one.
    StandInOpener opener;
    QVERIFY(opener.isReady());
    testsupport::PopupWatcher popups;

    Program::dispatch([] {
        showDefaultInstance<app::MarveluneSplash>();
        return kStatusOk;
    });
    // QTRY_VERIFY polls until the menu is shown and the splash has gone, so the splash really
    // gives way rather than both windows staying up.
    QTRY_VERIFY(windowOf<menu::Quorbel>() && !windowOf<app::MarveluneSplash>());

    // Each click must open its own episode window, as the wait on the next lines checks.
    QVERIFY(testsupport::clickButton(windowOf<menu::Quorbel>(), QStringLiteral("Command5")));
    QVERIFY(testsupport::clickButton(windowOf<menu::Quorbel>(), QStringLiteral("Command12")));
    QTRY_VERIFY(windowOf<episodes::Episode05>() && windowOf<episodes::Episode12>());
    for (const FormWindow* window : {windowOf<episodes::Episode05>(), windowOf<episodes::Episode12>()})
        QTRY_VERIFY2(statusLine(window).startsWith(kUnavailable), qPrintable(statusLine(window)));

    // The old pointer is kept so that the reload can be shown to produce a different Episode05
    // instance, not the same window redrawn.
    FormWindow* old = windowOf<episodes::Episode05>();
    testsupport::clickAt(old, testsupport::kReloadStrip);
    QTRY_VERIFY(windowOf<episodes::Episode05>() && windowOf<episodes::Episode05>() != old);
    QVERIFY2(statusLine(windowOf<episodes::Episode05>()).startsWith(kUnavailable),
             qPrintable(statusLine(windowOf<episodes::Episode05>())));

    // Clicking the banner's middle on the menu must lead to exactly one recorded opener run.
    QTest::mouseClick(windowOf<menu::Quorbel>(), Qt::LeftButton, {}, kBannerMiddle);
    QTRY_COMPARE(opener.runs().size(), 1);

    // All three remaining windows are closed. endStatus becomes 0 only once the last one is gone,
    // and QTRY_COMPARE waits for that.
    for (FormWindow* window : {windowOf<menu::Quorbel>(), windowOf<episodes::Episode05>(), windowOf<episodes::Episode12>()})
        window->close();
    QTRY_COMPARE(Program::endStatus(), std::optional<int>(0));
    // No runtime error and no popup may have appeared at any point in the run.
    QCOMPARE(errors, QStringList());
    QCOMPARE(popups.popups(), QStringList());
}

QTEST_MAIN(WithoutMediaEngineTest)
#include "test_without_media_engine.moc"
