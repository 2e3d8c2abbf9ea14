// Compiles the Windows resource script with the MinGW resource compiler and reads the compiled
// resources back the way Windows does: the version information field by field, and the program icon.

#include "tests/install/tool_run.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace install_tests;

namespace {

// Windows resource types by number.
const QString kIconType = QStringLiteral("#3");
// Written the way idOrName renders numeric ids, so these compare directly with Resource::type.
const QString kIconGroupType = QStringLiteral("#14");
const QString kVersionType = QStringLiteral("#16");

const QString kFileDescription =
    QStringLiteral("Dravimo Marvelune is an application for listening Marvelune, a romantic novel online.");

struct StringField {
    const char* key;
    QString value;
};

// Each key names a data row of stringField and, as a set, the whole expected string table;
// Comments and FileDescription share one text.
const StringField kStringFields[] = {
    {"Comments", kFileDescription},
    {"CompanyName", QStringLiteral("Dravimo")},
    {"FileDescription", kFileDescription},
    {"FileVersion", QStringLiteral("1.05")},
    {"InternalName", QStringLiteral("Marvelune")},
    {"OriginalFilename", QStringLiteral("Marvelune.exe")},
    {"ProductName", QStringLiteral("Dravimo Marvelune")},
    {"ProductVersion", QStringLiteral("1.05")},
};

qsizetype alignedToDword(qsizetype offset)
{
    // Rounds up to a multiple of four: 13 becomes 16, 16 stays 16.
    return (offset + 3) & ~qsizetype(3);
}

// Little-endian reads that note running past the end instead of reading outside the bytes.
class ByteReader {
public:
    explicit ByteReader(const QByteArray& bytes) : m_bytes(bytes) {}

    bool overran() const { return m_overran; }

    quint16 word(qsizetype at)
    {
        if (!fits(at, 2))
            return 0;
        return qFromLittleEndian<quint16>(m_bytes.constData() + at);
    }

    quint32 dword(qsizetype at)
    {
        if (!fits(at, 4))
            return 0;
        return qFromLittleEndian<quint32>(m_bytes.constData() + at);
    }

    // A NUL-terminated UTF-16 text; `end` receives the offset after its terminator.
    QString text(qsizetype at, qsizetype* end)
    {
        QString result;
        // A read past the end yields 0 and sets overran, so an unterminated text stops at the end
        // of the bytes instead of looping on.
        for (quint16 unit = word(at); unit != 0 && !m_overran; unit = word(at)) {
            result.append(QChar(unit));
            at += 2;
        }
        *end = at + 2;
        return result;
    }

    // A resource type or name: 0xFFFF and a number (written "#n"), or a text.
    QString idOrName(qsizetype at, qsizetype* end)
    {
        // A numeric id takes four bytes, 0xFFFF then the number, e.g. FF FF 10 00 reads as #16.
        if (word(at) == 0xFFFF) {
            *end = at + 4;
            return QStringLiteral("#%1").arg(word(at + 2));
        }
        return text(at, end);
    }

private:
    // Once m_overran is set it stays set and every later read returns 0 even where the bytes fit,
    // so a caller can read a whole header and check overran once.
    bool fits(qsizetype at, qsizetype size)
    {
        if (at < 0 || at + size > m_bytes.size())
            m_overran = true;
        return !m_overran;
    }

    // Held by reference: the bytes must outlive the reader.
    const QByteArray& m_bytes;
    bool m_overran = false;
};

struct Resource {
    QString type;
    // Both in idOrName form, e.g. type #14 and name BOOK_ICON.
    QString name;
    QByteArray data;
};

// A .res file is a run of entries, each a header naming type and name, then the data.
QList<Resource> readResources(const QByteArray& file, QString* error)
{
    ByteReader reader(file);
    QList<Resource> resources;
    for (qsizetype at = 0; at < file.size();) {
        // Each entry starts with the data size, then the header size, then the type at offset 8
        // and the name right after it; the rest of the header is skipped by jumping headerSize
        // bytes.
        const quint32 dataSize = reader.dword(at);
        const quint32 headerSize = reader.dword(at + 4);
        qsizetype after = 0;
        Resource resource;
        resource.type = reader.idOrName(at + 8, &after);
        resource.name = reader.idOrName(after, &after);
        // Checked after all four reads because overran is sticky; the sum is taken in 64 bits so
        // large sizes cannot wrap below the file size, and 32 is the smallest header with two
        // numeric ids.
        if (reader.overran() || headerSize < 32 || quint64(at) + headerSize + dataSize > quint64(file.size())) {
            *error = QStringLiteral("The resource entry at offset %1 runs past the end of the file").arg(at);
            return {};
        }
        resource.data = file.mid(at + headerSize, dataSize);
        // The first entry is an empty marker that says the file holds 32-bit resources.
        if (resource.type != QLatin1String("#0"))
            resources.append(resource);
        // Entries start on four-byte boundaries: an entry at 32 with a 32-byte header and 30 data
        // bytes ends at 94, so the next starts at 96.
        at = alignedToDword(at + headerSize + dataSize);
    }
    return resources;
}

// Every block and value of the version information has the same header: its length, the length of
// its value, whether the value is text, and its key.
struct VersionNode {
    QString key;
    QByteArray value;
    bool isText = false;
    QList<VersionNode> children;

    // Returns the first child with that key, pointing into children, so the pointer is valid only
    // while this node is unchanged.
    const VersionNode* child(const QString& childKey) const
    {
        for (const VersionNode& node : children) {
            if (node.key == childKey)
                return &node;
        }
        return nullptr;
    }

    QString text() const
    {
        const QString all = QString::fromUtf16(reinterpret_cast<const char16_t*>(value.constData()), value.size() / 2);
        // The text ends at the first NUL; with none, indexOf gives -1 and left(-1) keeps the whole
        // string.
        return all.left(all.indexOf(QChar(0)));
    }
};

VersionNode readVersionNode(ByteReader& reader, const QByteArray& bytes, qsizetype at, QString* error)
{
    VersionNode node;
    // length covers the header, key, value and all children, so it bounds both the value and the
    // child loop.
    const quint16 length = reader.word(at);
    const quint16 valueLength = reader.word(at + 2);
    node.isText = reader.word(at + 4) == 1;
    qsizetype position = 0;
    node.key = reader.text(at + 6, &position);
    // The key is padded so the value starts on a four-byte boundary.
    position = alignedToDword(position);
    // A text value's length counts UTF-16 units, so a text length of 5 means 10 bytes; other
    // values count bytes.
    const qsizetype valueBytes = node.isText ? valueLength * 2 : valueLength;
    // A zero length is refused because the child loop below advances by each child's length and
    // would not move.
    if (reader.overran() || length == 0 || at + length > bytes.size() || position + valueBytes > at + length) {
        *error = QStringLiteral("The version block at offset %1 is cut short").arg(at);
        return node;
    }
    node.value = bytes.mid(position, valueBytes);
    position = alignedToDword(position + valueBytes);
    // error must be empty on entry; the first failing child sets it, which stops this loop and
    // every enclosing one.
    while (position < at + length && error->isEmpty()) {
        node.children.append(readVersionNode(reader, bytes, position, error));
        // The next sibling starts after this child's own length, rounded up to four bytes.
        position = alignedToDword(position + reader.word(position));
    }
    return node;
}

// The fixed part of the version information, in the order Windows lays it out.
enum FixedField { Signature, StructureVersion, FileVersionHigh, FileVersionLow, ProductVersionHigh,
                  ProductVersionLow, FlagsMask, Flags, OperatingSystem, FileType, FileSubtype };

quint32 fixedField(const VersionNode& root, FixedField field)
{
    // Each field is one dword, so FileVersionHigh, index 2, reads bytes 8 to 11; root.value must
    // hold the full fixed block, which initTestCase checks as 52 bytes.
    return qFromLittleEndian<quint32>(root.value.constData() + 4 * field);
}

// One picture of an icon as its directory lists it; an icon file and an icon group list the same
// facts, the file with an offset, the group with the id of an icon resource.
struct IconEntry {
    int width = 0;
    int height = 0;
    int colourCount = 0;
    int bitCount = 0;
    quint32 size = 0;
    // An offset into the icon file for 16-byte file entries, a word-sized icon resource id for
    // 14-byte group entries.
    quint32 offsetOrId = 0;
};

QList<IconEntry> readIconDirectory(const QByteArray& bytes, qsizetype entrySize, QString* error)
{
    ByteReader reader(bytes);
    QList<IconEntry> entries;
    // Both layouts share a six-byte header whose third word is the entry count.
    const int count = reader.word(4);
    for (int index = 0; index < count; ++index) {
        // Entries follow the header back to back: the third group entry (index 2, size 14) starts
        // at 6 + 28 = 34.
        const qsizetype at = 6 + index * entrySize;
        // Bytes past the end read as 0; the word and dword reads of the same entry then set
        // overran, which the check below reports.
        const auto byteAt = [&](qsizetype offset) { return offset < bytes.size() ? quint8(bytes.at(offset)) : 0; };
        // Zero stands for 256 pixels.
        entries.append({byteAt(at) ? byteAt(at) : 256, byteAt(at + 1) ? byteAt(at + 1) : 256, byteAt(at + 2),
                        reader.word(at + 6), reader.dword(at + 8),
                        entrySize == 16 ? reader.dword(at + 12) : reader.word(at + 12)});
    }
    // An empty directory is reported as well as a truncated one.
    if (reader.overran() || count == 0)
        *error = QStringLiteral("The icon directory is empty or cut short");
    return entries;
}

} // namespace

class VersionResourceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fixedVersionIsOnePointFive();
    void stringField_data();
    void stringField();
    void stringTableHoldsOnlyTheseFields();
    void translationIsUsEnglishUnicode();
    void programIconIsTheBookIcon();
    void programIconHasTheClassicSizes_data();
    void programIconHasTheClassicSizes();

private:
    // Linear search; the first match by type and name wins, and the pointer stays valid while
    // m_resources is unchanged.
    const Resource* findResource(const QString& type, const QString& name) const;
    const VersionNode* stringTable() const;
    QList<IconEntry> programIconGroup();

    QList<Resource> m_resources;
    VersionNode m_versionInfo;
};

const Resource* VersionResourceTest::findResource(const QString& type, const QString& name) const
{
    for (const Resource& resource : m_resources) {
        if (resource.type == type && resource.name == name)
            return &resource;
    }
    return nullptr;
}

const VersionNode* VersionResourceTest::stringTable() const
{
    const VersionNode* strings = m_versionInfo.child(QStringLiteral("StringFileInfo"));
    // 040904B0 is the language and code page pair that the Translation value also names, checked
    // in translationIsUsEnglishUnicode.
    return strings ? strings->child(QStringLiteral("040904B0")) : nullptr;
}

void VersionResourceTest::initTestCase()
{
    // Removed when initTestCase returns; the compiled bytes are read into m_resources first, so
    // later slots need no file.
    QTemporaryDir outputDir;
    QVERIFY2(outputDir.isValid(), qPrintable(outputDir.errorString()));
    const QString compiled = outputDir.filePath(QStringLiteral("marvelune.res"));
    // The host's C preprocessor stands in for the MinGW one: the script includes no headers.
    const ToolRun compilation = runTool(QStringLiteral("x86_64-w64-mingw32-windres"),
                                        {QStringLiteral("--preprocessor=cpp"), QStringLiteral("--input"),
                                         QStringLiteral(RESOURCE_SCRIPT_PATH), QStringLiteral("--output"), compiled,
                                         QStringLiteral("--output-format=res")},
                                        20000);
    QVERIFY2(compilation.succeeded(), qPrintable(compilation.report() + QStringLiteral(
        "(x86_64-w64-mingw32-windres comes with the Debian package binutils-mingw-w64-x86-64)")));

    QFile file(compiled);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    QString error;
    m_resources = readResources(file.readAll(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // Windows looks for the version information under id 1.
    const Resource* version = findResource(kVersionType, QStringLiteral("#1"));
    QVERIFY2(version, "The compiled resources hold no version information with id 1");
    ByteReader reader(version->data);
    m_versionInfo = readVersionNode(reader, version->data, 0, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(m_versionInfo.key, QStringLiteral("VS_VERSION_INFO"));
    // 52 bytes are thirteen dwords, the fixed block that fixedField indexes into.
    QCOMPARE(m_versionInfo.value.size(), 52);
}

void VersionResourceTest::fixedVersionIsOnePointFive()
{
    QCOMPARE(fixedField(m_versionInfo, Signature), 0xFEEF04BDu);
    // The high dword holds the major number in its upper word and the minor in its lower:
    // 0x00010005 reads as 1.5.
    QCOMPARE(fixedField(m_versionInfo, FileVersionHigh), (1u << 16) | 5u);
    QCOMPARE(fixedField(m_versionInfo, FileVersionLow), 0u);
    QCOMPARE(fixedField(m_versionInfo, ProductVersionHigh), (1u << 16) | 5u);
    QCOMPARE(fixedField(m_versionInfo, ProductVersionLow), 0u);
    // An application, not a library or a driver.
    QCOMPARE(fixedField(m_versionInfo, FileType), 1u);
    QCOMPARE(fixedField(m_versionInfo, Flags), 0u);
}

void VersionResourceTest::stringField_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    for (const StringField& field : kStringFields)
        QTest::newRow(field.key) << QString::fromLatin1(field.key) << field.value;
}

void VersionResourceTest::stringField()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    const VersionNode* table = stringTable();
    QVERIFY2(table, "No string table 040904B0 under StringFileInfo");
    const VersionNode* field = table->child(key);
    QVERIFY2(field, qPrintable(QStringLiteral("The string table has no %1").arg(key)));
    QVERIFY(field->isText);
    QCOMPARE(field->text(), value);
}

void VersionResourceTest::stringTableHoldsOnlyTheseFields()
{
    const VersionNode* strings = m_versionInfo.child(QStringLiteral("StringFileInfo"));
    QVERIFY2(strings, "No StringFileInfo block");
    // Exactly one string table, so no second language can carry other values.
    QCOMPARE(strings->children.size(), 1);
    QSet<QString> expected;
    for (const StringField& field : kStringFields)
        expected.insert(QString::fromLatin1(field.key));
    QSet<QString> found;
    for (const VersionNode& field : strings->children.first().children)
        found.insert(field.key);
    // Set comparison ignores order and would collapse duplicate keys; a missing or an extra key
    // fails it.
    QCOMPARE(found, expected);
}

void VersionResourceTest::translationIsUsEnglishUnicode()
{
    const VersionNode* variables = m_versionInfo.child(QStringLiteral("VarFileInfo"));
    QVERIFY2(variables, "No VarFileInfo block");
    const VersionNode* translation = variables->child(QStringLiteral("Translation"));
    QVERIFY2(translation, "No Translation value");
    // Language 0x0409 and code page 1200 (0x04B0), the pair the string table's name spells.
    QCOMPARE(translation->value, QByteArray::fromHex("0904b004"));
}

QList<IconEntry> VersionResourceTest::programIconGroup()
{
    const Resource* group = findResource(kIconGroupType, QStringLiteral("BOOK_ICON"));
    // Returns an empty list with a warning instead of failing, so each caller's own check reports
    // the problem.
    if (!group) {
        qWarning("The compiled resources hold no icon group BOOK_ICON");
        return {};
    }
    QString error;
    // 14 is the group entry size, two bytes shorter than a file entry because the id is a word.
    const QList<IconEntry> entries = readIconDirectory(group->data, 14, &error);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return entries;
}

void VersionResourceTest::programIconIsTheBookIcon()
{
    QFile iconFile(QStringLiteral(BOOK_ICON_PATH));
    QVERIFY2(iconFile.open(QIODevice::ReadOnly), qPrintable(iconFile.errorString()));
    const QByteArray iconBytes = iconFile.readAll();
    QString error;
    const QList<IconEntry> fileEntries = readIconDirectory(iconBytes, 16, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const QList<IconEntry> groupEntries = programIconGroup();
    // With an empty group this fails at once; otherwise entries are matched by position, not by
    // size.
    QCOMPARE(groupEntries.size(), fileEntries.size());
    for (qsizetype index = 0; index < groupEntries.size(); ++index) {
        const IconEntry& inGroup = groupEntries.at(index);
        const IconEntry& inFile = fileEntries.at(index);
        QCOMPARE(inGroup.width, inFile.width);
        QCOMPARE(inGroup.height, inFile.height);
        QCOMPARE(inGroup.colourCount, inFile.colourCount);
        QCOMPARE(inGroup.bitCount, inFile.bitCount);
        // The group names its picture by resource id, the file by offset; the picture resource
        // must equal the file's bytes at that offset and length.
        const Resource* picture = findResource(kIconType, QStringLiteral("#%1").arg(inGroup.offsetOrId));
        QVERIFY2(picture, qPrintable(QStringLiteral("The icon group names icon #%1, which is missing").arg(inGroup.offsetOrId)));
        QCOMPARE(picture->data, iconBytes.mid(inFile.offsetOrId, inFile.size));
    }
}

void VersionResourceTest::programIconHasTheClassicSizes_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("32 px") << 32;
    QTest::newRow("16 px") << 16;
}

void VersionResourceTest::programIconHasTheClassicSizes()
{
    QFETCH(int, size);
    const QList<IconEntry> entries = programIconGroup();
    // Takes the first picture of that size; a 32 px picture at another depth listed earlier would
    // be the one checked.
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const IconEntry& entry) {
        return entry.width == size && entry.height == size;
    });
    QVERIFY2(found != entries.end(), qPrintable(QStringLiteral("The program icon has no %1 px picture").arg(size)));
    // Sixteen colours, four bits a pixel.
    QCOMPARE(found->bitCount, 4);
}

QTEST_GUILESS_MAIN(VersionResourceTest)

#include "test_version_resource.moc"
