// An X11 dock ties a window to its desktop entry, and so to its icon, by the window class that the
// entry's StartupWMClass names. Starts the program on an X server of the test's own and reads the
// class its first window carries.

#include "tests/install/desktop_entry.h"
#include "tests/install/tool_run.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace install_tests;

class WindowClassTest : public QObject {
    Q_OBJECT

private slots:
    void firstWindowCarriesTheEntrysClass();
};

void WindowClassTest::firstWindowCarriesTheEntrysClass()
{
    const DesktopEntry entry = readDesktopEntry(QStringLiteral(DESKTOP_ENTRY_PATH));
    QVERIFY2(entry.error.isEmpty(), qPrintable(entry.error));
    const QString startupClass = entry.keys.value(QStringLiteral("StartupWMClass"));
    QVERIFY2(!startupClass.isEmpty(), "The desktop entry names no StartupWMClass");

    // Xvfb picks a free display itself and writes its number to the given descriptor, so tests that
    // run side by side never race for one.
    QProcess server;
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("1024x768x24")});
    QVERIFY2(server.waitForStarted(), qPrintable(QStringLiteral("Xvfb: ") + server.errorString()));
    const auto stopServer = qScopeGuard([&] {
        server.terminate();
        server.waitForFinished();
    });
    QVERIFY2(server.waitForReadyRead(10000), "Xvfb did not report its display");
    const QString display = u':' + QString::fromLatin1(server.readLine()).trimmed();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(MARVELUNE_PATH), QStringList());
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    const auto stopProgram = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });

    // --sync waits for the splash to be mapped; the tool's own time limit bounds a program that hangs.
    const ToolRun search = runTool(QStringLiteral("xdotool"),
                                   {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--pid"), QString::number(program.processId())},
                                   20000, environment);
    QVERIFY2(search.succeeded(), qPrintable(search.report()));
    const QStringList windows = QString::fromLatin1(search.output).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
                                    .filter(QRegularExpression(QStringLiteral("^\\d+$")));
    QVERIFY2(!windows.isEmpty(), qPrintable(QStringLiteral("xdotool found no window: ") + QString::fromLatin1(search.output)));
    const QString window = windows.first();

    const ToolRun property = runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_CLASS")}, 10000,
                                     environment);
    QVERIFY2(property.succeeded(), qPrintable(property.report()));
    // xprop prints: WM_CLASS(STRING) = "instance", "class"
    const QRegularExpression classPattern(QString::fromLatin1(R"re(WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)")re"));
    const QRegularExpressionMatch match = classPattern.match(QString::fromUtf8(property.output));
    QVERIFY2(match.hasMatch(), qPrintable(QStringLiteral("Unexpected WM_CLASS: ") + QString::fromUtf8(property.output)));
    QCOMPARE(match.captured(2), startupClass);
    QCOMPARE(match.captured(1), entry.keys.value(QStringLiteral("Exec")));
}

QTEST_GUILESS_MAIN(WindowClassTest)

#include "test_window_class.moc"
