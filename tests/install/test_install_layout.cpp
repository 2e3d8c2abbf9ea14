// Installs the program into a scratch root the way a package does, then looks for every file where a
// Linux desktop looks for it, and lets AppStream judge the installed tree as a whole.

#include "tests/install/desktop_entry.h"
#include "tests/install/tool_run.h"

#include "product/product_info.h"

#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace install_tests;

namespace {

// Comes from a compile-time macro and names the desktop entry, the metainfo and each theme icon
// file, so all of these paths move together.
const QString kDesktopId = QStringLiteral(DESKTOP_ID);
// The install prefix a package would use; installed() puts it under the scratch root so the tree
// looks as it would on a system.
const QString kPrefix = QStringLiteral("/usr");

// What a desktop reads from the metainfo to tie it to the desktop entry and the program.
struct Metainfo {
    QString componentType;
    QString id;
    QString launchableType;
    QString launchable;
    QString binary;
    // One entry per release element directly under releases, in document order.
    QStringList releaseVersions;
    // Empty when the file was opened and parsed without an XML error.
    QString error;
};

Metainfo readMetainfo(const QString& path)
{
    Metainfo metainfo;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        metainfo.error = QStringLiteral("Cannot read the metainfo %1: %2").arg(path, file.errorString());
        return metainfo;
    }
    QXmlStreamReader xml(&file);
    // The chain of open element names, so a match can depend on the parent, e.g. an id directly
    // inside component versus an id nested deeper.
    QStringList openElements;
    // readNext returns Invalid on malformed XML, which ends the loop and leaves hasError set for
    // the report below.
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (xml.isEndElement()) {
            openElements.removeLast();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        const QString parent = openElements.isEmpty() ? QString() : openElements.last();
        openElements.append(name);
        // An empty parent means the root element.
        if (name == QLatin1String("component") && parent.isEmpty()) {
            metainfo.componentType = xml.attributes().value(QLatin1String("type")).toString();
        } else if (name == QLatin1String("release") && parent == QLatin1String("releases")) {
            metainfo.releaseVersions.append(xml.attributes().value(QLatin1String("version")).toString());
        } else if (name == QLatin1String("launchable")) {
            metainfo.launchableType = xml.attributes().value(QLatin1String("type")).toString();
            metainfo.launchable = xml.readElementText();
            // readElementText has consumed the end tag, so the loop never sees it and the name
            // pushed above must be popped here to keep the chain in step; the same holds for id
            // and binary.
            openElements.removeLast();
        } else if (name == QLatin1String("id") && parent == QLatin1String("component")) {
            metainfo.id = xml.readElementText();
            openElements.removeLast();
        } else if (name == QLatin1String("binary") && parent == QLatin1String("provides")) {
            metainfo.binary = xml.readElementText();
            openElements.removeLast();
        }
    }
    if (xml.hasError())
        metainfo.error = QStringLiteral("%1:%2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
    return metainfo;
}

} // namespace

class InstallLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void installsFileWhereDesktopLooks_data();
    void installsFileWhereDesktopLooks();
    void iconMatchesItsThemeSize_data();
    void iconMatchesItsThemeSize();
    void desktopEntryNamesInstalledProgramAndIcon();
    void metainfoDescribesInstalledEntry();
    void appstreamAcceptsInstalledTree();
    void programFindsItsMediaEngine();
    void onlyTheEngineLinksMediaLibraries_data();
    void onlyTheEngineLinksMediaLibraries();

private:
    // Maps a path relative to the prefix into the scratch tree: share/applications/x.desktop
    // becomes <scratch>/usr/share/applications/x.desktop.
    QString installed(const QString& relativePath) const { return m_destDir.path() + kPrefix + u'/' + relativePath; }

    // Lives as long as the test object, so the tree installed in initTestCase stays on disk for
    // every later slot and is removed afterwards.
    QTemporaryDir m_destDir;
};

// QtTest runs this before every other slot and runs none of them if it fails, so each check below
// reads the tree installed here.
void InstallLayoutTest::initTestCase()
{
    QVERIFY2(m_destDir.isValid(), qPrintable(m_destDir.errorString()));
    // DESTDIR keeps the prefix a packaged program has while writing into the scratch root.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DESTDIR"), m_destDir.path());
    const ToolRun install = runTool(QStringLiteral(CMAKE_COMMAND_PATH),
                                    {QStringLiteral("--install"), QStringLiteral(PROJECT_BINARY_DIR_PATH),
                                     QStringLiteral("--prefix"), kPrefix},
                                    30000, environment);
    QVERIFY2(install.succeeded(), qPrintable(install.report()));
}

void InstallLayoutTest::installsFileWhereDesktopLooks_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("program") << QStringLiteral("bin/Marvelune");
    QTest::newRow("desktop entry") << QStringLiteral("share/applications/%1.desktop").arg(kDesktopId);
    QTest::newRow("metainfo") << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kDesktopId);
    // Same sizes as iconMatchesItsThemeSize_data; each row is named, e.g. "icon 48 px", and points
    // to the hicolor folder for that size.
    for (const int size : {48, 64, 128, 256}) {
        QTest::addRow("icon %d px", size)
            << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kDesktopId);
    }
}

void InstallLayoutTest::installsFileWhereDesktopLooks()
{
    QFETCH(QString, relativePath);
    const QFileInfo file(installed(relativePath));
    QVERIFY2(file.isFile(), qPrintable(file.filePath() + QStringLiteral(" was not installed")));
    // A zero-byte placeholder would pass isFile, hence the size check.
    QVERIFY2(file.size() > 0, qPrintable(file.filePath() + QStringLiteral(" is empty")));
}

void InstallLayoutTest::iconMatchesItsThemeSize_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {48, 64, 128, 256})
        QTest::addRow("%d px", size) << size;
}

void InstallLayoutTest::iconMatchesItsThemeSize()
{
    QFETCH(int, size);
    // The theme picks an icon by its folder, so a picture of another size would be drawn blurred.
    QImageReader reader(installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kDesktopId)));
    // format() reads the file's header, so a missing or non-PNG file gives an empty format and
    // fails here before the size is read.
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), QSize(size, size));
}

void InstallLayoutTest::desktopEntryNamesInstalledProgramAndIcon()
{
    const DesktopEntry entry = readDesktopEntry(installed(QStringLiteral("share/applications/%1.desktop").arg(kDesktopId)));
    QVERIFY2(entry.error.isEmpty(), qPrintable(entry.error));

    // Exec is taken as a bare name under bin: Exec=Marvelune gives <root>/usr/bin/Marvelune, and a
    // missing key yields bin/ itself, a folder, so isFile fails.
    const QFileInfo program(installed(QStringLiteral("bin/") + entry.keys.value(QStringLiteral("Exec"))));
    QVERIFY2(program.isFile() && program.isExecutable(),
             qPrintable(QStringLiteral("Exec names %1, which is not an installed program").arg(program.filePath())));
    // Only the 48 px folder is checked here; the other sizes are covered by
    // installsFileWhereDesktopLooks.
    QVERIFY2(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(entry.keys.value(QStringLiteral("Icon"))))),
             qPrintable(QStringLiteral("Icon names %1, which has no 48 px icon in the theme").arg(entry.keys.value(QStringLiteral("Icon")))));
    // The shown name must equal the product name compiled into the program.
    QCOMPARE(entry.keys.value(QStringLiteral("Name")), QString::fromLatin1(product::kProductName));
}

void InstallLayoutTest::metainfoDescribesInstalledEntry()
{
    const Metainfo metainfo = readMetainfo(installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kDesktopId)));
    QVERIFY2(metainfo.error.isEmpty(), qPrintable(metainfo.error));
    QCOMPARE(metainfo.componentType, QStringLiteral("desktop-application"));
    QCOMPARE(metainfo.id, kDesktopId);
    QCOMPARE(metainfo.launchableType, QStringLiteral("desktop-id"));
    QCOMPARE(metainfo.launchable, kDesktopId + QStringLiteral(".desktop"));
    QVERIFY2(QFileInfo(installed(QStringLiteral("bin/") + metainfo.binary)).isExecutable(),
             qPrintable(QStringLiteral("The metainfo provides %1, which is not an installed program").arg(metainfo.binary)));
    // The version compiled into the program has to appear among the releases, in any position.
    QVERIFY2(metainfo.releaseVersions.contains(QString::fromLatin1(product::kVersionText)),
             qPrintable(QStringLiteral("No release %1 among %2").arg(QString::fromLatin1(product::kVersionText),
                                                                    metainfo.releaseVersions.join(u' '))));
}

void InstallLayoutTest::appstreamAcceptsInstalledTree()
{
    // The tree check also follows the launchable to the desktop entry and looks for the icon.
    const ToolRun validation = runTool(QStringLiteral("appstreamcli"),
                                       {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), QStringLiteral("--strict"),
                                        m_destDir.path() + kPrefix},
                                       30000);
    QVERIFY2(validation.succeeded(), qPrintable(validation.report()));
}

void InstallLayoutTest::programFindsItsMediaEngine()
{
    const QFileInfo module(installed(QStringLiteral(ENGINE_MODULE_PATH)));
    QVERIFY2(module.isFile(), qPrintable(module.filePath() + QStringLiteral(" was not installed")));
    // Where the program looks for it: relative to its own folder, wherever the tree is installed.
    const QFileInfo looked(installed(QStringLiteral("bin/" ENGINE_DIR_FROM_PROGRAM "/")) + module.fileName());
    // canonicalFilePath resolves links and .. parts and is empty for a missing file, so the two
    // match only when the relative lookup reaches the installed module itself.
    QCOMPARE(looked.canonicalFilePath(), module.canonicalFilePath());
}

void InstallLayoutTest::onlyTheEngineLinksMediaLibraries_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("linksMedia");
    QTest::newRow("program") << QStringLiteral("bin/Marvelune") << false;
    QTest::newRow("media engine") << QStringLiteral(ENGINE_MODULE_PATH) << true;
}

void InstallLayoutTest::onlyTheEngineLinksMediaLibraries()
{
    QFETCH(QString, relativePath);
    QFETCH(bool, linksMedia);
    // The program shows its first window without the media libraries; the engine module brings them.
    const ToolRun libraries = runTool(QStringLiteral("ldd"), {installed(relativePath)}, 30000);
    QVERIFY2(libraries.succeeded(), qPrintable(libraries.report()));
    // Static so the pattern is compiled once for all rows; it matches a library name anywhere in
    // the ldd output.
    static const QRegularExpression mediaLibrary(QStringLiteral("libmpv|libavformat|libavcodec"));
    // Equality with the row's flag checks both ways: the program row fails on any match, the
    // engine row fails on none.
    QVERIFY2(QString::fromLocal8Bit(libraries.output).contains(mediaLibrary) == linksMedia, libraries.output.constData());
}

QTEST_GUILESS_MAIN(InstallLayoutTest)

#include "test_install_layout.moc"
