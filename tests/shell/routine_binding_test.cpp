// Routines bound by library and entry name: the platform's table, the run-time errors of a binding
// that cannot be made, and the program's one binding of the shell routine, made once.

#include "support/stand_in_opener.h"

#include "shell/routine_binding.h"
#include "shell/shell32.h"
#include "toolkit/runtime_error.h"

#include <QtTest>

#include <vector>

using namespace shell;

namespace {

// Counts how many calls actually reached probe.
int g_probeCalls = 0;

int probe(int value)
{
    ++g_probeCalls;
    return value * 2;
}

// Throws if the call does not raise a run-time error; returns the one that it raised.
template <class Call>
toolkit::RuntimeError raisedBy(Call call)
{
    // Any other exception, or none at all, does not match; a missing error surfaces as a
    // logic_error.
    try {
        call();
    } catch (const toolkit::RuntimeError& error) {
        return error;
    }
    throw std::logic_error("no run-time error raised");
}

} // namespace

class RoutineBindingTest : public QObject {
    Q_OBJECT
private slots:
    void programBindingIsEmptyUntilItsFirstCallAndMadeOnce();
    void platformTableOffersTheShellRoutine_data();
    void platformTableOffersTheShellRoutine();
    void bindingThatCannotBeMadeRaisesTheRunTimeError_data();
    void bindingThatCannotBeMadeRaisesTheRunTimeError();
    void laterCallsGoStraightToTheStoredRoutine();
};

// Expects the program-wide binding to be unbound at the start, which holds because QtTest runs
// slots in declaration order and this one is declared first.
void RoutineBindingTest::programBindingIsEmptyUntilItsFirstCallAndMadeOnce()
{
    StandInOpener opener;
    QVERIFY(opener.isReady());
    RoutineBinding<ShellExecuteARoutine>& binding = shellExecuteABinding();
    QVERIFY(!binding.isBound());

    // ShellExecuteA reports success with values above 32.
    QVERIFY(binding.call(0, nullptr, "http://www.Dravimo.com/", nullptr, "C:\\", kShowNormal) > 32);
    QVERIFY(binding.isBound());
    QVERIFY(binding.routine() == &ShellExecuteA);

    QVERIFY(binding.call(0, nullptr, "http://www.Dravimo.com/", nullptr, "C:\\", kShowNormal) > 32);
    QVERIFY(binding.routine() == &ShellExecuteA);
    // shellExecuteABinding hands back the same object on every call, so the binding is made only
    // once.
    QCOMPARE(&shellExecuteABinding(), &binding);
    QTRY_COMPARE_WITH_TIMEOUT(opener.runs().size(), 2, 10000);
}

void RoutineBindingTest::platformTableOffersTheShellRoutine_data()
{
    QTest::addColumn<QByteArray>("library");

    QTest::newRow("as declared") << QByteArray("shell32.dll");
    // Library names are found regardless of letter case.
    QTest::newRow("library in capitals") << QByteArray("SHELL32.DLL");
}

void RoutineBindingTest::platformTableOffersTheShellRoutine()
{
    QFETCH(QByteArray, library);
    QVERIFY(platformRoutines().find(library.constData(), "ShellExecuteA") == routineAddress(&ShellExecuteA));
}

void RoutineBindingTest::bindingThatCannotBeMadeRaisesTheRunTimeError_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");

    QTest::newRow("unknown entry") << QByteArray("shell32.dll") << QByteArray("ShellExecuteB")
                                   << toolkit::error::kDllEntryPointNotFound
                                   << QStringLiteral("Can't find DLL entry point ShellExecuteB in shell32.dll");
    // Entry names are matched exactly, unlike library names.
    QTest::newRow("entry in other letter case") << QByteArray("shell32.dll") << QByteArray("shellexecutea")
                                                << toolkit::error::kDllEntryPointNotFound
                                                << QStringLiteral("Can't find DLL entry point shellexecutea in shell32.dll");
    // An unknown library yields a file-not-found error that names the library, not the entry.
    QTest::newRow("unknown library") << QByteArray("shell64.dll") << QByteArray("ShellExecuteA")
                                     << toolkit::error::kFileNotFound << QStringLiteral("File not found: shell64.dll");
}

void RoutineBindingTest::bindingThatCannotBeMadeRaisesTheRunTimeError()
{
    QFETCH(QByteArray, library);
    QFETCH(QByteArray, entry);
    QFETCH(int, number);
    QFETCH(QString, description);
    // Should the binding be made after all, the call must not reach the real opener.
    StandInOpener opener;
    QVERIFY(opener.isReady());
    // A local binding, so the program-wide one is untouched.
    RoutineBinding<ShellExecuteARoutine> binding(library.constData(), entry.constData());
    const auto click = [&] { binding.call(0, nullptr, "http://www.Dravimo.com/", nullptr, "C:\\", kShowNormal); };

    // A failed binding is not kept: a second call looks again, raises the same error, and the
    // binding stays unbound.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const toolkit::RuntimeError error = raisedBy(click);
        QCOMPARE(error.number(), number);
        QCOMPARE(error.description(), description);
        QVERIFY(!binding.isBound());
    }
}

void RoutineBindingTest::laterCallsGoStraightToTheStoredRoutine()
{
    // The final lookup is expected to miss the renamed entry, so the table reads this vector and
    // not a copy of it.
    std::vector<RoutineEntry> entries = {{"probe.dll", "Probe", routineAddress(&probe)}};
    const RoutineTable table(entries);
    RoutineBinding<int(int)> binding("probe.dll", "Probe", table);
    // The counter is global, so it is reset before this test counts on it.
    g_probeCalls = 0;

    QCOMPARE(binding.call(21), 42);
    QVERIFY(binding.routine() == &probe);
    // A second lookup would now fail, so a second call that works did not look again.
    entries.front().entry = "Gone";
    QCOMPARE(binding.call(5), 10);
    // Both calls reached probe: 21 gave 42 and 5 gave 10.
    QCOMPARE(g_probeCalls, 2);
    QVERIFY(binding.routine() == &probe);
    // The table itself now fails to find the entry, which proves the second call above used the
    // stored routine.
    QCOMPARE(raisedBy([&] { table.find("probe.dll", "Probe"); }).number(), toolkit::error::kDllEntryPointNotFound);
}

QTEST_GUILESS_MAIN(RoutineBindingTest)

#include "routine_binding_test.moc"
