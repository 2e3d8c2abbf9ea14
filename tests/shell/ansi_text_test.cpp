// The program's texts in the system's 8-bit code page: what a conversion yields, and that every
// temporary is freed when its scope ends, on return and when an error leaves it.

#include "shell/ansi_text.h"

#include <QtTest>

#include <cstring>
#include <stdexcept>

using namespace shell;

class AnsiTextTest : public QObject {
    Q_OBJECT
private slots:
    void convertsIntoTheSystemCodePage_data();
    void convertsIntoTheSystemCodePage();
    void freedAtTheEndOfItsScope();
    void freedWhenAnErrorLeavesItsScope();
};

// The bytes expected for the non-ASCII row are fixed, so that row holds only on a system whose
// 8-bit code page encodes those characters as exactly those bytes.
void AnsiTextTest::convertsIntoTheSystemCodePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("working directory") << QStringLiteral("C:\\") << QByteArray("C:\\");
    QTest::newRow("address") << QStringLiteral("http://www.Dravimo.com/2014/02/marvelune-nobel-by-kelvaro.html")
                             << QByteArray("http://www.Dravimo.com/2014/02/marvelune-nobel-by-kelvaro.html");
    QTest::newRow("beyond ASCII") << QStringLiteral("नेपाली ü€") << QByteArray("\xe0\xa4\xa8\xe0\xa5\x87\xe0\xa4\xaa"
                                                                             "\xe0\xa4\xbe\xe0\xa4\xb2\xe0\xa5\x80 "
                                                                             "\xc3\xbc\xe2\x82\xac");
    // Empty text must still yield a valid pointer to an empty string, not null.
    QTest::newRow("empty") << QString() << QByteArray("");
}

void AnsiTextTest::convertsIntoTheSystemCodePage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    const AnsiText converted(text);

    QVERIFY(converted.get() != nullptr);
    QCOMPARE(QByteArray(converted.get()), bytes);
    // strlen matching the expected size shows the buffer ends exactly where the bytes do.
    QCOMPARE(std::strlen(converted.get()), size_t(bytes.size()));
    QCOMPARE(QString::fromLocal8Bit(converted.get()), text);
}

// heldCount counts conversions still alive and convertedCount counts all conversions made; leaving
// the scope brings held back down while converted stays 2 higher.
void AnsiTextTest::freedAtTheEndOfItsScope()
{
    const int held = AnsiText::heldCount();
    const int converted = AnsiText::convertedCount();
    {
        const AnsiText directory(QStringLiteral("C:\\"));
        const AnsiText address(QStringLiteral("http://www.Dravimo.com/"));
        QCOMPARE(AnsiText::heldCount(), held + 2);
    }
    QCOMPARE(AnsiText::heldCount(), held);
    QCOMPARE(AnsiText::convertedCount(), converted + 2);
}

// The exception is thrown while a conversion is alive; it must already be freed when the catch
// block runs, which means it was released during unwinding.
void AnsiTextTest::freedWhenAnErrorLeavesItsScope()
{
    const int held = AnsiText::heldCount();
    bool reached = false;
    try {
        const AnsiText directory(QStringLiteral("C:\\"));
        QCOMPARE(AnsiText::heldCount(), held + 1);
        reached = true;
        throw std::runtime_error("the handler's call failed");
    } catch (const std::runtime_error&) {
        QCOMPARE(AnsiText::heldCount(), held);
    }
    // Shows that the check inside the try passed and the throw was reached; a failing QCOMPARE
    // returns before setting the flag.
    QVERIFY(reached);
}

QTEST_GUILESS_MAIN(AnsiTextTest)

#include "ansi_text_test.moc"
