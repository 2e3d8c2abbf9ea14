// The shell's document-opening routine against a stand-in opener: what reaches the opener, in which
// folder it starts, the results and last-error values when it cannot be started, that starting it
// copies nothing of this process and that no ended opener is left behind.

#include "tests/support/stand_in_opener.h"

#include "platform/shell/shell32.h"
#include "platform/shell/shell_execute.h"

#include <QtTest>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace shell;

namespace {

constexpr int kRunTimeout = 10000;
constexpr toolkit::WindowHandle kOwner = 0x1234;
constexpr ErrorCode kUntouched = 0xBADC0DE;
// Stands for the stand-in's own existing folder, known only once the stand-in is made.
const QByteArray kSpareFolder = "<spare folder>";

enum class Folder { Home, Spare, Current };

std::int32_t openAddress(const char* address, const char* directory = "C:\\")
{
    return ShellExecuteA(kOwner, nullptr, address, nullptr, directory, kShowNormal);
}

// The processes whose parent is this one, running or ended but not yet reaped.
int childProcesses()
{
    int children = 0;
    const QDir processes(QStringLiteral("/proc"));
    for (const QString& pid : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(processes.filePath(pid + QStringLiteral("/stat")));
        // A process may end between the listing and the read; then it is no longer there to count.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses, so read after the last ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == getpid())
            ++children;
    }
    return children;
}

} // namespace

Q_DECLARE_METATYPE(Folder)

class ShellExecuteTest : public QObject {
    Q_OBJECT
private slots:
    void addressIsOneArgumentByteForByte_data();
    void addressIsOneArgumentByteForByte();
    void programTextArrivesInTheSystemCodePage();
    void repeatedCallsHandTheAddressAgain();
    void workingDirectory_data();
    void workingDirectory();
    void openVerbsAndShowCommands_data();
    void openVerbsAndShowCommands();
    void failures_data();
    void failures();
    void openersAreReapedOnceTheyEnd();
    void theOpenerStartsWithoutCopyingThisProcess();
};

void ShellExecuteTest::addressIsOneArgumentByteForByte_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("argument");

    QTest::newRow("home page") << QByteArray("http://www.Dravimo.com/") << QByteArray("http://www.Dravimo.com/");
    QTest::newRow("blog post") << QByteArray("http://www.Dravimo.com/2014/02/marvelune-nobel-by-kelvaro.html")
                               << QByteArray("http://www.Dravimo.com/2014/02/marvelune-nobel-by-kelvaro.html");
    // A leading dash would be an option of the opener.
    QTest::newRow("leading dash") << QByteArray("--help") << QByteArray("./--help");
}

void ShellExecuteTest::addressIsOneArgumentByteForByte()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, argument);
    StandInOpener opener;
    QVERIFY(opener.isReady());

    QVERIFY(openAddress(file.constData()) > 32);

    QTRY_COMPARE_WITH_TIMEOUT(opener.runs().size(), 1, kRunTimeout);
    QCOMPARE(opener.runs().first().arguments, QList<QByteArray>{argument});
}

void ShellExecuteTest::programTextArrivesInTheSystemCodePage()
{
    StandInOpener opener;
    QVERIFY(opener.isReady());
    // Every character here means something to a shell; one of them would leave a mark if a shell ran.
    const QString address = QStringLiteral("http://x/a b;$(touch %1)&c'd\"e|f`g`<h>*?~!#\\ ü€").arg(opener.markPath());

    {
        const AnsiText text(address);
        QVERIFY(openAddress(text.get()) > 32);
    }

    QTRY_COMPARE_WITH_TIMEOUT(opener.runs().size(), 1, kRunTimeout);
    QCOMPARE(opener.runs().first().arguments, QList<QByteArray>{address.toUtf8()});
    QVERIFY(!QFile::exists(opener.markPath()));
}

void ShellExecuteTest::repeatedCallsHandTheAddressAgain()
{
    constexpr int kCalls = 3;
    const QByteArray address = "http://www.Dravimo.com/";
    StandInOpener opener;
    QVERIFY(opener.isReady());

    for (int call = 0; call < kCalls; ++call)
        QVERIFY(openAddress(address.constData()) > 32);

    QTRY_COMPARE_WITH_TIMEOUT(opener.runs().size(), kCalls, kRunTimeout);
    for (const StandInOpener::Run& run : opener.runs())
        QCOMPARE(run.arguments, QList<QByteArray>{address});
}

void ShellExecuteTest::workingDirectory_data()
{
    QTest::addColumn<QByteArray>("directory");
    QTest::addColumn<Folder>("expected");

    QTest::newRow("drive C, not here") << QByteArray("C:\\") << Folder::Home;
    QTest::newRow("folder that does not exist") << QByteArray("/no/such/folder") << Folder::Home;
    QTest::newRow("folder that exists") << kSpareFolder << Folder::Spare;
    QTest::newRow("none") << QByteArray() << Folder::Current;
}

void ShellExecuteTest::workingDirectory()
{
    QFETCH(QByteArray, directory);
    QFETCH(Folder, expected);
    StandInOpener opener;
    QVERIFY(opener.isReady());
    if (directory == kSpareFolder)
        directory = QFile::encodeName(opener.spareFolder());
    const QString expectedFolder = expected == Folder::Home ? opener.homeFolder()
        : expected == Folder::Spare                         ? opener.spareFolder()
                                                            : QDir::current().canonicalPath();

    QVERIFY(openAddress("http://www.Dravimo.com/", directory.isNull() ? nullptr : directory.constData()) > 32);

    QTRY_COMPARE_WITH_TIMEOUT(opener.runs().size(), 1, kRunTimeout);
    QCOMPARE(opener.runs().first().workingDirectory, expectedFolder);
}

void ShellExecuteTest::openVerbsAndShowCommands_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<bool>("nullVerb");
    QTest::addColumn<int>("showCommand");

    QTest::newRow("no verb, normal") << QByteArray() << true << 1;
    QTest::newRow("empty verb, hidden") << QByteArray("") << false << 0;
    QTest::newRow("open, maximised") << QByteArray("open") << false << 3;
    QTest::newRow("OPEN, minimised") << QByteArray("OPEN") << false << 6;
}

void ShellExecuteTest::openVerbsAndShowCommands()
{
    QFETCH(QByteArray, verb);
    QFETCH(bool, nullVerb);
    QFETCH(int, showCommand);
    StandInOpener opener;
    QVERIFY(opener.isReady());
    setLastError(kUntouched);

    const std::int32_t result = ShellExecuteA(kOwner, nullVerb ? nullptr : verb.constData(), "http://www.Dravimo.com/",
                                              "ignored parameters", "C:\\", showCommand);

    QVERIFY2(result > 32, qPrintable(QString::number(result)));
    QCOMPARE(lastError(), systemError::kSuccess);
    QTRY_COMPARE_WITH_TIMEOUT(opener.runs().size(), 1, kRunTimeout);
    QCOMPARE(opener.runs().first().arguments, QList<QByteArray>{"http://www.Dravimo.com/"});
}

void ShellExecuteTest::failures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("result");
    QTest::addColumn<ErrorCode>("error");

    const QByteArray address = "http://www.Dravimo.com/";
    QTest::newRow("no opener on PATH") << QStringLiteral("off path") << QByteArray("open") << address
                                       << shellResult::kFileNotFound << systemError::kFileNotFound;
    QTest::newRow("opener cannot start") << QStringLiteral("broken") << QByteArray("open") << address
                                         << shellResult::kNoAssociation << systemError::kNoAssociation;
    QTest::newRow("verb with no program") << QString() << QByteArray("print") << address << shellResult::kNoAssociation
                                          << systemError::kNoAssociation;
    QTest::newRow("empty file") << QString() << QByteArray("open") << QByteArray("") << shellResult::kFileNotFound
                                << systemError::kFileNotFound;
}

void ShellExecuteTest::failures()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, verb);
    QFETCH(QByteArray, file);
    QFETCH(int, result);
    QFETCH(ErrorCode, error);
    StandInOpener opener;
    QVERIFY(opener.isReady());
    if (setup == QStringLiteral("off path"))
        opener.takeOffPath();
    else if (setup == QStringLiteral("broken"))
        opener.breakInterpreter();
    QVERIFY(opener.isReady());
    setLastError(kUntouched);

    QCOMPARE(ShellExecuteA(kOwner, verb.constData(), file.constData(), nullptr, "C:\\", kShowNormal), result);
    QCOMPARE(lastError(), error);

    // Whatever the failed call might have started would run before this one.
    opener.restore();
    QVERIFY(openAddress("http://after/") > 32);
    QTRY_COMPARE_WITH_TIMEOUT(opener.runs().size(), 1, kRunTimeout);
    QCOMPARE(opener.runs().first().arguments, QList<QByteArray>{"http://after/"});
}

void ShellExecuteTest::openersAreReapedOnceTheyEnd()
{
    constexpr int kCalls = 10;
    StandInOpener opener;
    opener.holdRuns();
    QVERIFY(opener.isReady());
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), 0, kRunTimeout);

    // Each call returns while its opener still runs.
    for (int call = 0; call < kCalls; ++call)
        QVERIFY(openAddress("http://www.Dravimo.com/") > 32);
    QTRY_COMPARE_WITH_TIMEOUT(opener.runs().size(), kCalls, kRunTimeout);

    // Once they end, the event loop collects them: no zombie is left.
    opener.releaseRuns();
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), 0, kRunTimeout);
}

void ShellExecuteTest::theOpenerStartsWithoutCopyingThisProcess()
{
    // A copy of the process (fork) write-protects every private page of ours, so that the next write
    // to each page faults. Starting the opener on our memory until it runs its program leaves our
    // pages as they are, however many the players hold.
    constexpr std::size_t kBytes = std::size_t(64) << 20;
    const auto pageSize = std::size_t(sysconf(_SC_PAGESIZE));
    void* mapped = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    QVERIFY(mapped != MAP_FAILED);
    auto* memory = static_cast<char*>(mapped);
    // Small pages, so that a copy would cost one fault per page rather than one per huge page.
    madvise(memory, kBytes, MADV_NOHUGEPAGE);
    const auto faultsWritingEveryPage = [&] {
        rusage before{};
        getrusage(RUSAGE_THREAD, &before);
        for (std::size_t at = 0; at < kBytes; at += pageSize)
            ++memory[at];
        rusage after{};
        getrusage(RUSAGE_THREAD, &after);
        return after.ru_minflt - before.ru_minflt;
    };
    faultsWritingEveryPage();
    StandInOpener opener;
    QVERIFY(opener.isReady());

    QVERIFY(openAddress("http://www.Dravimo.com/") > 32);
    const long faults = faultsWritingEveryPage();
    munmap(mapped, kBytes);

    QVERIFY2(faults < long(kBytes / pageSize / 4), qPrintable(QStringLiteral("%1 faults").arg(faults)));
    QTRY_COMPARE_WITH_TIMEOUT(opener.runs().size(), 1, kRunTimeout);
}

QTEST_GUILESS_MAIN(ShellExecuteTest)

#include "shell_execute_test.moc"
