// Whole programs run by the toolkit in a child process, so that they can really end: the default
// handling of a run-time error (a message box titled with the program's title that gives the error's
// number and description, then a non-zero exit status) and the end once no window is loaded.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kTitle = QStringLiteral("Trial Of The Toolkit");

// Whether `expected` appears in `lines` in this order, other lines in between allowed.
bool inOrder(const QStringList& lines, const QStringList& expected)
{
    // next counts how many expected lines have been found so far, matching greedily in one pass;
    // for lines {"tick 1", "noise", "box title: …"} and expected {"tick 1", "box title: …"} it
    // goes 0, 1, 1, 2 and returns true. A repeated expected line needs its own later occurrence.
    qsizetype next = 0;
    for (const QString& line : lines) {
        if (next < expected.size() && line == expected[next])
            ++next;
    }
    // An empty expected list always passes, since next stays 0.
    return next == expected.size();
}

} // namespace

class ToolkitProgramTest : public QObject {
    Q_OBJECT
private slots:
    void programRun_data();
    void programRun();
};

void ToolkitProgramTest::programRun_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("runtimeError");
    QTest::addColumn<QStringList>("expected"); // lines that must come, in this order
    QTest::addColumn<QStringList>("absent");   // lines that must not come
    // The child prints this line when it shows its error box, so it can only match if the box
    // title is the title passed in.
    const QString box = QStringLiteral("box title: ") + kTitle;

    // A run-time error ends the program at once: nothing it would print after the failing handler,
    // nor a second tick, may appear.
    QTest::newRow("error in a timer handler")
        << QStringLiteral("error-in-timer") << true << QStringList{QStringLiteral("tick 1"), box}
        << QStringList{QStringLiteral("after failure"), QStringLiteral("tick 2")};
    QTest::newRow("error while loading the start-up window")
        << QStringLiteral("error-at-start-up") << true << QStringList{box} << QStringList{QStringLiteral("tick 1")};
    QTest::newRow("the last window unloaded by its own handler")
        << QStringLiteral("unload-last-window") << false
        << QStringList{QStringLiteral("tick 1"), QStringLiteral("unloaded"), QStringLiteral("exit 0")}
        << QStringList{QStringLiteral("tick 2")};
    QTest::newRow("the only window reloaded, then unloaded")
        << QStringLiteral("reload-then-unload") << false
        << QStringList{QStringLiteral("tick 1"), QStringLiteral("unloaded"), QStringLiteral("reloaded"), QStringLiteral("tick 2"),
                       QStringLiteral("unloaded"), QStringLiteral("exit 0")}
        << QStringList{QStringLiteral("tick 3")};
    QTest::newRow("the only window closed before its timer fires")
        << QStringLiteral("close-before-timer") << false << QStringList{QStringLiteral("closing Trial"), QStringLiteral("exit 0")}
        << QStringList{QStringLiteral("tick 1")};
}

void ToolkitProgramTest::programRun()
{
    QFETCH(QString, scenario);
    QFETCH(bool, runtimeError);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    // The picture is never written into the fresh directory, so the child's attempt to load it
    // fails and its path must appear in the error text.
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString missingPicture = directory.filePath(QStringLiteral("no_such_picture.jpg"));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child create and show windows without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    // Arguments are positional: scenario, title, then the picture path.
    program.start(QStringLiteral(TRIAL_PROGRAM), {scenario, kTitle, missingPicture});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    // A 20 second limit: a child still running then is killed, and its output so far goes into the
    // failure message.
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished();
        QFAIL(qPrintable(QStringLiteral("the program did not end:\n") + QString::fromLocal8Bit(program.readAllStandardOutput())));
    }
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Standard error is added only to the failure context, not to the lines that are matched.
    const QString context = output + QString::fromLocal8Bit(program.readAllStandardError());

    // NormalExit rules out a crash; the exit code is checked separately below.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(inOrder(lines, expected), qPrintable(context));
    for (const QString& line : absent)
        QVERIFY2(!lines.contains(line), qPrintable(context));

    const QStringList titles = lines.filter(QRegularExpression(QStringLiteral("^box title: ")));
    const QStringList texts = lines.filter(QRegularExpression(QStringLiteral("^box text: ")));
    // Scenarios without an error must end with status 0 and show no box.
    if (!runtimeError) {
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(titles.isEmpty(), qPrintable(context));
        return;
    }
    QVERIFY2(program.exitCode() != 0, qPrintable(context));
    // The child prints "exit N" with the code its loop returned, so finding the same code here
    // ties the status to that return.
    QVERIFY2(lines.contains(QStringLiteral("exit %1").arg(program.exitCode())), "the program returned from its loop, not crashed");
    QCOMPARE(titles.size(), 1);
    QCOMPARE(texts.size(), 1);
    const QString text = texts.front();
    // The box text must carry the number 481, the quoted name 'Broken' and the missing picture's
    // path.
    QVERIFY2(text.contains(QLatin1String("481")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("'Broken'")), qPrintable(text));
    QVERIFY2(text.contains(missingPicture), qPrintable(text));
}

QTEST_MAIN(ToolkitProgramTest)
#include "test_toolkit_program.moc"
