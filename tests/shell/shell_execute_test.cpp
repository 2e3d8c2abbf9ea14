// The shell's document-opening routine against a stand-in opener: what reaches the opener, in which
// folder it starts, and the results and last-error values when it cannot be started.

#include "support/stand_in_opener.h"

#include "shell/ansi_text.h"
#include "shell/last_error.h"
#include "shell/shell_execute.h"

#include <QtTest>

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
    void lastErrorIsRecordedOnlyWhenAsked();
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

void ShellExecuteTest::lastErrorIsRecordedOnlyWhenAsked()
{
    StandInOpener opener;
    QVERIFY(opener.isReady());
    opener.takeOffPath();
    setLastError(kUntouched);
    recordLastDllError();

    QCOMPARE(openAddress("http://www.Dravimo.com/"), shellResult::kFileNotFound);
    QCOMPARE(lastDllError(), kUntouched);
    recordLastDllError();
    QCOMPARE(lastDllError(), systemError::kFileNotFound);
}

QTEST_GUILESS_MAIN(ShellExecuteTest)

#include "shell_execute_test.moc"
