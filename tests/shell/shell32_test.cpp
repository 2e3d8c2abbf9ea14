// How the program calls the shell routine: its texts in the system's 8-bit code page, freed with their
// scope; the routine bound by library and entry name at its first call, or the run-time error of a
// binding that cannot be made; the last-error value recorded after each call.

#include "tests/support/stand_in_opener.h"

#include "platform/shell/shell32.h"
#include "platform/toolkit/runtime_error.h"

#include <QtTest>

#include <cstring>
#include <stdexcept>

using namespace shell;

namespace {

constexpr int kRunTimeout = 10000;
// Put in as the thread's last-error value before a call, so that a call which recorded nothing
// would leave this value to be seen instead of the expected one.
constexpr ErrorCode kUntouched = 0xBADC0DE;

// Calls through the given declaration with no verb and no parameters, a working directory of
// "C:\\" and a normal show command, and returns the routine's result; a result above 32 counts as
// success throughout these tests.
std::int32_t openHomePage(ShellExecuteADeclaration& declaration)
{
    return declaration.call(0, nullptr, "http://www.Dravimo.com/", nullptr, "C:\\", kShowNormal);
}

} // namespace

class Shell32Test : public QObject {
    Q_OBJECT
private slots:
    void convertsIntoTheSystemCodePage_data();
    void convertsIntoTheSystemCodePage();
    void textsAreFreedWithTheirScope();
    void programDeclarationIsBoundAtItsFirstCallOnly();
    void binding_data();
    void binding();
    void lastErrorIsRecordedAfterEachCall();
};

// Each row pairs a text with the exact bytes it must convert to; the non-ASCII row's bytes assume
// a local 8-bit code page in which that text encodes to them.
void Shell32Test::convertsIntoTheSystemCodePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("working directory") << QStringLiteral("C:\\") << QByteArray("C:\\");
    QTest::newRow("address") << QStringLiteral("http://www.Dravimo.com/2014/02/marvelune-nobel-by-kelvaro.html")
                             << QByteArray("http://www.Dravimo.com/2014/02/marvelune-nobel-by-kelvaro.html");
    QTest::newRow("beyond ASCII") << QStringLiteral("नेपाली ü€") << QByteArray("\xe0\xa4\xa8\xe0\xa5\x87\xe0\xa4\xaa"
                                                                             "\xe0\xa4\xbe\xe0\xa4\xb2\xe0\xa5\x80 "
                                                                             "\xc3\xbc\xe2\x82\xac");
    // A null QString must still convert to a pointer to an empty string, which the null check
    // below requires.
    QTest::newRow("empty") << QString() << QByteArray("");
}

void Shell32Test::convertsIntoTheSystemCodePage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    const AnsiText converted(text);

    QVERIFY(converted.get() != nullptr);
    QCOMPARE(QByteArray(converted.get()), bytes);
    // strlen stops at the first zero byte, so this proves the terminator sits right after the
    // expected bytes and no zero byte comes earlier.
    QCOMPARE(std::strlen(converted.get()), size_t(bytes.size()));
    // Converting back through the local 8-bit code page must give the text again, so the
    // conversion loses nothing.
    QCOMPARE(QString::fromLocal8Bit(converted.get()), text);
}

void Shell32Test::textsAreFreedWithTheirScope()
{
    // Counts are compared with their values at the start, since earlier tests may already have
    // made texts; held counts the texts still alive, converted counts every conversion made.
    const int held = AnsiText::heldCount();
    const int converted = AnsiText::convertedCount();
    {
        const AnsiText directory(QStringLiteral("C:\\"));
        const AnsiText address(QStringLiteral("http://www.Dravimo.com/"));
        QCOMPARE(AnsiText::heldCount(), held + 2);
    }
    QCOMPARE(AnsiText::heldCount(), held);
    // Leaving the scope frees both texts, but the number of conversions only grows, here by two.
    QCOMPARE(AnsiText::convertedCount(), converted + 2);

    bool reached = false;
    try {
        const AnsiText directory(QStringLiteral("C:\\"));
        QCOMPARE(AnsiText::heldCount(), held + 1);
        reached = true;
        throw std::runtime_error("the handler's call failed");
    } catch (const std::runtime_error&) {
        // The text was destroyed while the exception unwound, before the handler ran.
        QCOMPARE(AnsiText::heldCount(), held);
    }
    // Proves the throw happened after the text existed, so the check in the handler tested a real
    // release.
    QVERIFY(reached);
}

void Shell32Test::programDeclarationIsBoundAtItsFirstCallOnly()
{
    StandInOpener opener;
    QVERIFY(opener.isReady());
    // The shared declaration, the same object at each call as checked below; it is still unbound
    // here because no earlier test calls it.
    ShellExecuteADeclaration& declaration = shellExecuteA();
    QVERIFY(!declaration.routine());

    // The first call binds the routine; the second must find it bound already and leave the
    // binding as it is.
    QVERIFY(openHomePage(declaration) > 32);
    QVERIFY(declaration.routine() == &ShellExecuteA);
    QVERIFY(openHomePage(declaration) > 32);
    QVERIFY(declaration.routine() == &ShellExecuteA);
    QCOMPARE(&shellExecuteA(), &declaration);
    // Both calls reached the opener, so binding once did not stop the second call from running.
    QTRY_COMPARE_WITH_TIMEOUT(opener.runs().size(), 2, kRunTimeout);
}

void Shell32Test::binding_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("number"); // 0 when the binding is made
    QTest::addColumn<QString>("description");

    QTest::newRow("as declared") << QByteArray("shell32.dll") << QByteArray("ShellExecuteA") << 0 << QString();
    QTest::newRow("library in capitals") << QByteArray("SHELL32.DLL") << QByteArray("ShellExecuteA") << 0 << QString();
    QTest::newRow("unknown entry") << QByteArray("shell32.dll") << QByteArray("ShellExecuteB")
                                   << toolkit::error::kDllEntryPointNotFound
                                   << QStringLiteral("Can't find DLL entry point ShellExecuteB in shell32.dll");
    // Entry names are matched exactly, unlike library names.
    QTest::newRow("entry in other letter case") << QByteArray("shell32.dll") << QByteArray("shellexecutea")
                                                << toolkit::error::kDllEntryPointNotFound
                                                << QStringLiteral("Can't find DLL entry point shellexecutea in shell32.dll");
    QTest::newRow("unknown library") << QByteArray("shell64.dll") << QByteArray("ShellExecuteA")
                                     << toolkit::error::kFileNotFound << QStringLiteral("File not found: shell64.dll");
}

void Shell32Test::binding()
{
    QFETCH(QByteArray, library);
    QFETCH(QByteArray, entry);
    QFETCH(int, number);
    QFETCH(QString, description);
    // Whatever a call starts, it is the stand-in and not a browser.
    StandInOpener opener;
    QVERIFY(opener.isReady());
    // A declaration of its own, so every row starts unbound and a failed row does not affect the
    // shared one.
    ShellExecuteADeclaration declaration(library.constData(), entry.constData());

    // A binding that cannot be made is tried again at the next call, and fails the same way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A row with number 0 must succeed; any other row must throw, so a row expecting an error
        // that succeeds anyway fails at the comparison with 0.
        try {
            QVERIFY(openHomePage(declaration) > 32);
            QCOMPARE(number, 0);
            QVERIFY(declaration.routine() == &ShellExecuteA);
        } catch (const toolkit::RuntimeError& error) {
            QCOMPARE(error.number(), number);
            QCOMPARE(error.description(), description);
            // A failed binding leaves no routine, which is why the next attempt tries to bind
            // again.
            QVERIFY(!declaration.routine());
        }
    }
}

void Shell32Test::lastErrorIsRecordedAfterEachCall()
{
    StandInOpener opener;
    QVERIFY(opener.isReady());
    // With the opener off the path, the call can start nothing and returns the shell's
    // file-not-found result.
    opener.takeOffPath();
    setLastError(kUntouched);
    ShellExecuteADeclaration declaration("shell32.dll", "ShellExecuteA");
    QCOMPARE(openHomePage(declaration), shellResult::kFileNotFound);
    // The recorded value differs from the preset value, so the call through the declaration did
    // record it.
    const ErrorCode recorded = lastDllError();
    QCOMPARE(recorded, systemError::kFileNotFound);

    // The routine called directly sets the thread's value; only a call through the declaration records it.
    opener.restore();
    QVERIFY(ShellExecuteA(0, nullptr, "http://www.Dravimo.com/", nullptr, "C:\\", kShowNormal) > 32);
    QCOMPARE(lastError(), systemError::kSuccess);
    // The direct call changed the thread's value to success but left the recorded value as it was.
    QCOMPARE(lastDllError(), recorded);
    QVERIFY(openHomePage(declaration) > 32);
    QCOMPARE(lastDllError(), systemError::kSuccess);
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(Shell32Test)

#include "shell32_test.moc"
