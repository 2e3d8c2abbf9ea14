// The main menu's banner and heading hand the publisher's pages to the desktop's opener.

#include "menu/quorbel.h"
#include "platform/shell/shell32.h"
#include "platform/toolkit/form_window.h"
#include "platform/toolkit/program.h"
#include "platform/toolkit/window_operations.h"

#include "tests/support/episode_driver.h"
#include "tests/support/popup_watcher.h"
#include "tests/support/stand_in_opener.h"
#include "tests/support/ui_stall_probe.h"

#include <QtTest>

using namespace toolkit;

namespace {

// Clicks chosen points of the main menu window and checks which addresses reach the StandInOpener,
// which records each run with its arguments and working folder. init resets Program, makes a fresh
// opener, then shows the Quorbel menu. cleanup unloads every window and flushes deferred deletes
// before dropping the opener. Program's error reporter is installed once and appends each error
// number to m_errors, so most tests end by requiring it to be empty. Waits poll the opener's run
// count with QTRY, since a run may be recorded after the click returns.
const QByteArray kHomePage = "http://www.Dravimo.com/";
const QByteArray kBlogPost = "http://www.dravimo.com/2014/02/marvelune-nobel-by-kelvaro.html";
// The banner lies at client x -200; the window shows its columns 200 to 534, rows 0 to 36.
const QPoint kBannerMiddle(167, 480);
// In the data table, a click here is expected to open the blog post.
const QPoint kHeading(60, 20);
// kBlurb and kPrompt are clicked only in otherElementsOpenNothing, where no run may follow.
const QPoint kBlurb(160, 80);
const QPoint kPrompt(160, 135);

// May return null; init checks it with QVERIFY before any test clicks on it.
FormWindow* menuWindow()
{
    return testsupport::windowOf<menu::Quorbel>();
}

// Keeps the order in which the opener recorded its runs. A run with no arguments contributes an
// empty QByteArray through value(0) rather than failing.
QList<QByteArray> openedAddresses(const StandInOpener& opener)
{
    QList<QByteArray> addresses;
    for (const StandInOpener::Run& run : opener.runs())
        addresses << run.arguments.value(0);
    return addresses;
}

} // namespace

// Each slot gets a fresh Program, opener and menu from init, so no test depends on runs or errors
// left by another.
class WebLinksTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eachElementOpensItsOwnPage_data();
    void eachElementOpensItsOwnPage();
    void repeatedClicksOpenAgainAndBindOnce();
    void otherElementsOpenNothing();
    void withoutAnOpenerNothingComplainsAndTheMenuStaysUsable();
    void aFailingWindowHandleStopsBeforeAnythingIsOpened();
    void quickClicksNeverWaitForTheOpeners();

private:
    // Recreated in each init and released last in cleanup, after the windows are unloaded.
    std::unique_ptr<StandInOpener> m_opener;
    // Error numbers as text, e.g. "364"; cleared in init.
    QStringList m_errors;
};

void WebLinksTest::initTestCase()
{
    // Installed once for the whole run. The lambda captures this, and the test object lives while
    // QTEST_MAIN runs the slots.
    Program::setErrorReporter([this](const RuntimeError& error) { m_errors << QString::number(error.number()); });
}

void WebLinksTest::init()
{
    Program::resetForTesting();
    m_errors.clear();
    m_opener = std::make_unique<StandInOpener>();
    // Every later run-count comparison depends on a ready opener, so init stops here if it is not.
    QVERIFY(m_opener->isReady());
    Program::dispatch([] {
        showDefaultInstance<menu::Quorbel>();
        return kStatusOk;
    });
    QVERIFY(menuWindow());
}

void WebLinksTest::cleanup()
{
    Program::unloadAll();
    // Flushes windows queued with deleteLater, so they are gone before the opener is released and
    // before the next init.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_opener.reset();
}

void WebLinksTest::eachElementOpensItsOwnPage_data()
{
    QTest::addColumn<QList<QPoint>>("clicks");
    QTest::addColumn<QList<QByteArray>>("addresses");
    QTest::newRow("banner") << QList<QPoint>{kBannerMiddle} << QList<QByteArray>{kHomePage};
    QTest::newRow("heading") << QList<QPoint>{kHeading} << QList<QByteArray>{kBlogPost};
    QTest::newRow("heading then banner") << QList<QPoint>{kHeading, kBannerMiddle} << QList<QByteArray>{kBlogPost, kHomePage};
    // The banner's rect starts at client x -200, so client column 0 is banner column 200 and
    // client column 334 is banner column 534. Rows 466 and 500 both fall inside the banner's rows
    // 464 to 503.
    QTest::newRow("banner's left visible column") << QList<QPoint>{{0, 466}} << QList<QByteArray>{kHomePage};
    QTest::newRow("banner's right visible column") << QList<QPoint>{{334, 500}} << QList<QByteArray>{kHomePage};
}

void WebLinksTest::eachElementOpensItsOwnPage()
{
    QFETCH(QList<QPoint>, clicks);
    QFETCH(QList<QByteArray>, addresses);
    for (const QPoint& point : clicks) {
        // Waiting for exactly one more run per click keeps the recorded order equal to the click
        // order, which the final address comparison relies on.
        const qsizetype before = m_opener->runs().size();
        QTest::mouseClick(menuWindow(), Qt::LeftButton, {}, point);
        QTRY_COMPARE(m_opener->runs().size(), before + 1);
    }
    QCOMPARE(openedAddresses(*m_opener), addresses);
    for (const StandInOpener::Run& run : m_opener->runs()) {
        QCOMPARE(run.arguments.size(), 1);
        // "C:\" does not exist here, so the opener starts in the user's home folder.
        QCOMPARE(run.workingDirectory, m_opener->homeFolder());
    }
    QVERIFY(m_errors.isEmpty());
}

void WebLinksTest::repeatedClicksOpenAgainAndBindOnce()
{
    QTest::mouseClick(menuWindow(), Qt::LeftButton, {}, kBannerMiddle);
    QTRY_COMPARE(m_opener->runs().size(), 1);
    // The routine bound to shellExecuteA after the first open; the later clicks must leave it
    // untouched.
    const auto bound = shell::shellExecuteA().routine();
    QVERIFY(bound == &shell::ShellExecuteA);

    QTest::mouseClick(menuWindow(), Qt::LeftButton, {}, kBannerMiddle);
    QTest::mouseClick(menuWindow(), Qt::LeftButton, {}, kHeading);
    QTest::mouseClick(menuWindow(), Qt::LeftButton, {}, kBannerMiddle);
    QTRY_COMPARE(m_opener->runs().size(), 4);
    // Each click starts an opener of its own; they may finish in any order.
    QList<QByteArray> addresses = openedAddresses(*m_opener);
    // Sorting is needed because the runs can finish in any order. The home page address has an
    // upper-case D where the post's has a lower-case d, so byte order puts the three home page
    // entries first.
    std::sort(addresses.begin(), addresses.end());
    QCOMPARE(addresses, (QList<QByteArray>{kHomePage, kHomePage, kHomePage, kBlogPost}));
    QVERIFY(shell::shellExecuteA().routine() == bound);
}

void WebLinksTest::otherElementsOpenNothing()
{
    for (const QPoint& point : {kBlurb, kPrompt, QPoint(300, 300)})
        QTest::mouseClick(menuWindow(), Qt::LeftButton, {}, point);
    // A fixed wait, since there is no event to poll for when nothing should happen.
    QTest::qWait(300);
    QVERIFY(m_opener->runs().isEmpty());
    QVERIFY(menuWindow());
}

void WebLinksTest::withoutAnOpenerNothingComplainsAndTheMenuStaysUsable()
{
    // Created before the clicks so that any popup they raise is caught.
    testsupport::PopupWatcher popups;
    m_opener->takeOffPath();
    QTest::mouseClick(menuWindow(), Qt::LeftButton, {}, kHeading);
    QTest::mouseClick(menuWindow(), Qt::LeftButton, {}, kBannerMiddle);
    QTest::qWait(300);
    QVERIFY(m_errors.isEmpty());
    QVERIFY(popups.popups().isEmpty());
    QVERIFY(!Program::endStatus());

    // The next click tries again and gets through.
    m_opener->restore();
    QTest::mouseClick(menuWindow(), Qt::LeftButton, {}, kHeading);
    // The two earlier clicks left no run, so the list holds only this click's address.
    QTRY_COMPARE(openedAddresses(*m_opener), QList<QByteArray>{kBlogPost});
}

void WebLinksTest::aFailingWindowHandleStopsBeforeAnythingIsOpened()
{
    // Taken before unloadAll, so the object outlives its window and Image1_Click can still be
    // called directly.
    const std::shared_ptr<menu::Quorbel> menu = DefaultInstance<menu::Quorbel>().instance();
    Program::unloadAll();
    // A snapshot, so the test can show that no text was converted on the failing path.
    const int converted = shell::AnsiText::convertedCount();
    Program::dispatch([&] { return menu->Image1_Click(); });
    // Exactly one error, numbered 364, and the next line expects it to end the program with
    // kRuntimeErrorExitStatus.
    QCOMPARE(m_errors, QStringList{QStringLiteral("364")});
    QCOMPARE(Program::endStatus(), std::optional<int>(Program::kRuntimeErrorExitStatus));
    QCOMPARE(shell::AnsiText::convertedCount(), converted);
    QCOMPARE(shell::AnsiText::heldCount(), 0);
    QTest::qWait(200);
    QVERIFY(m_opener->runs().isEmpty());
}

void WebLinksTest::quickClicksNeverWaitForTheOpeners()
{
    constexpr int kClicks = 100;
    // Starting an opener takes milliseconds; waiting for one that waits for its browser would hold the
    // menu until the browser closes. The bound lies far above the clicks' worth of starts.
    constexpr qint64 kLongestStallMs = 10000;
    constexpr int kRunsTimeoutMs = 60000;
    m_opener->holdRuns();
    // Checked again after holdRuns, so a failed hold shows up here rather than as a timeout
    // further down.
    QVERIFY(m_opener->isReady());

    testsupport::UiStallProbe probe;
    // Clicked faster than they are handled: the handlers then run back to back.
    for (int click = 0; click < kClicks; ++click)
        QTest::mouseClick(menuWindow(), Qt::LeftButton, {}, click % 2 ? kHeading : kBannerMiddle);
    // Allows up to a minute for all 100 runs to be recorded; the stall check that follows is
    // separate from this wait.
    QTRY_COMPARE_WITH_TIMEOUT(m_opener->runs().size(), kClicks, kRunsTimeoutMs);

    // On failure, the message prints the longest gap in milliseconds.
    QVERIFY2(probe.longestGapMs() < kLongestStallMs, qPrintable(QString::number(probe.longestGapMs())));
    QVERIFY(m_errors.isEmpty());
}

QTEST_MAIN(WebLinksTest)
#include "test_web_links.moc"
