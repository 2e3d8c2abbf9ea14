// Stored values turned into Qt's: twips into pixels, 0x00BBGGRR and system colours into colours,
// font descriptions into fonts.

#include "platform/toolkit/colors.h"
#include "platform/toolkit/fonts.h"
#include "platform/toolkit/units.h"
#include "platform/toolkit/window_placement.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>
#include <QtTest>

using namespace toolkit;

namespace {

// A palette in which every role of every group has a colour of its own, so that a colour names its role.
QPalette distinctPalette()
{
    // Hues step by 7 degrees and wrap at 360; each wrap raises the value by 60, so entries stay
    // distinct after wrapping: hue 0 gives (0, 200, 55), while hue 364 gives (4, 200, 115).
    QPalette palette;
    int hue = 0;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            // NoRole is not a colour to store, so it takes no hue.
            if (role == QPalette::NoRole)
                continue;
            palette.setColor(group, QPalette::ColorRole(role), QColor::fromHsv(hue % 360, 200, 55 + (hue / 360) * 60));
            hue += 7;
        }
    }
    return palette;
}

} // namespace

// Each slot with a _data twin runs once for every row its twin adds, and takes its columns with
// QFETCH.
class ToolkitValuesTest : public QObject {
    Q_OBJECT
private slots:
    void twipsToPixels_data();
    void twipsToPixels();
    void twipRect();
    void plainColors_data();
    void plainColors();
    void systemColors_data();
    void systemColors();
    void fonts_data();
    void fonts();
    void missingFaceFallsBack_data();
    void missingFaceFallsBack();
    void centredFramePosition_data();
    void centredFramePosition();
};

void ToolkitValuesTest::twipsToPixels_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    // The rows fix 15 twips to a pixel, rounded to the nearest: 7/15 = 0.47 gives 0, 8/15 = 0.53
    // gives 1, and 1440 twips, an inch, gives 96.
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("one pixel") << 15 << 1;
    QTest::newRow("just under half a pixel") << 7 << 0;
    QTest::newRow("just over half a pixel") << 8 << 1;
    QTest::newRow("splash width") << 11760 << 784;
    QTest::newRow("episode window width") << 5025 << 335;
    QTest::newRow("an inch") << 1440 << 96;
    QTest::newRow("negative") << -15 << -1;
    // -8/15 = -0.53, so the nearest whole pixel is -1, not 0.
    QTest::newRow("negative, rounded away from zero") << -8 << -1;
}

void ToolkitValuesTest::twipsToPixels()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(toolkit::twipsToPixels(twips), pixels);
    // The two-argument form converts width and height separately into a QSize; for 8 twips the
    // height is 16, and 16/15 = 1.07 gives 1.
    QCOMPARE(toolkit::twipsToPixels(twips, 2 * twips), QSize(pixels, toolkit::twipsToPixels(2 * twips)));
}

void ToolkitValuesTest::twipRect()
{
    // Each of left, top, width and height is converted on its own: 4320/15 = 288, 5760/15 = 384
    // and 720/15 = 48.
    QCOMPARE((TwipRect{4320, 5760, 720, 720}.toPixels()), QRect(288, 384, 48, 48));
    // A width of 608 twips gives 608/15 = 40.53, rounded to 41.
    QCOMPARE((TwipRect{15, 30, 4500, 608}.toPixels()), QRect(1, 2, 300, 41));
}

void ToolkitValuesTest::plainColors_data()
{
    QTest::addColumn<OleColor>("stored");
    QTest::addColumn<QColor>("color");
    // Stored colours are 0x00BBGGRR: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    QTest::newRow("black") << OleColor(0x00000000) << QColor(0, 0, 0);
    QTest::newRow("red in the low byte") << OleColor(0x000000FF) << QColor(255, 0, 0);
    QTest::newRow("green in the middle") << OleColor(0x0000FF00) << QColor(0, 255, 0);
    QTest::newRow("blue in the high byte") << OleColor(0x00FF0000) << QColor(0, 0, 255);
    QTest::newRow("yellow") << OleColor(0x0000FFFF) << QColor(255, 255, 0);
    QTest::newRow("mixed") << OleColor(0x00336699) << QColor(0x99, 0x66, 0x33);
}

void ToolkitValuesTest::plainColors()
{
    QFETCH(OleColor, stored);
    QFETCH(QColor, color);
    // No palette colour is pure, black or of full value, so a plain colour looked up in the
    // palette by mistake would fail the comparison.
    QCOMPARE(toQColor(stored, distinctPalette()), color);
}

void ToolkitValuesTest::systemColors_data()
{
    QTest::addColumn<OleColor>("stored");
    QTest::addColumn<QPalette::ColorGroup>("group");
    QTest::addColumn<QPalette::ColorRole>("role");
    // A set high bit marks a system colour, and the low bits choose the palette group and role
    // that stand for it.
    QTest::newRow("window background") << OleColor(0x80000005) << QPalette::Active << QPalette::Base;
    QTest::newRow("window text") << OleColor(0x80000008) << QPalette::Active << QPalette::Text;
    QTest::newRow("highlight") << OleColor(0x8000000D) << QPalette::Active << QPalette::Highlight;
    QTest::newRow("highlighted text") << OleColor(0x8000000E) << QPalette::Active << QPalette::HighlightedText;
    QTest::newRow("button face") << OleColor(0x8000000F) << QPalette::Active << QPalette::Button;
    // Grey text is the only row that reads the Disabled group rather than Active.
    QTest::newRow("grey text") << OleColor(0x80000011) << QPalette::Disabled << QPalette::Text;
    QTest::newRow("button text") << OleColor(0x80000012) << QPalette::Active << QPalette::ButtonText;
    QTest::newRow("tool tip text") << OleColor(0x80000017) << QPalette::Active << QPalette::ToolTipText;
    QTest::newRow("tool tip background") << OleColor(0x80000018) << QPalette::Active << QPalette::ToolTipBase;
}

void ToolkitValuesTest::systemColors()
{
    QFETCH(OleColor, stored);
    QFETCH(QPalette::ColorGroup, group);
    QFETCH(QPalette::ColorRole, role);
    const QPalette palette = distinctPalette();
    // Every role in distinctPalette has its own colour, so a system colour mapped to the wrong
    // role or group gives a different colour and fails.
    QCOMPARE(toQColor(stored, palette), palette.color(group, role));
}

void ToolkitValuesTest::fonts_data()
{
    QTest::addColumn<FontDescription>("description");
    // Fields left out take FontDescription's defaults, which the checks below compare unchanged.
    QTest::newRow("bold") << FontDescription{.face = QStringLiteral("DejaVu Sans"), .points = 8.25, .weight = 700};
    QTest::newRow("normal, large") << FontDescription{.face = QStringLiteral("DejaVu Serif"), .points = 24, .weight = 400};
    QTest::newRow("italic") << FontDescription{.face = QStringLiteral("DejaVu Sans"), .points = 12, .italic = true};
    QTest::newRow("underline") << FontDescription{.face = QStringLiteral("DejaVu Sans"), .points = 9.75, .underline = true};
    QTest::newRow("strikeout, light") << FontDescription{.face = QStringLiteral("DejaVu Sans"), .points = 14.25, .weight = 300, .strikethrough = true};
}

void ToolkitValuesTest::fonts()
{
    QFETCH(FontDescription, description);
    const QFont font = description.toQFont();
    QCOMPARE(font.family(), description.face);
    // Fractional sizes such as 8.25 and 14.25 must come through the conversion without rounding.
    QCOMPARE(font.pointSizeF(), description.points);
    // Weights are compared as integers on the 100 to 900 scale, where 700 is bold.
    QCOMPARE(int(font.weight()), description.weight);
    QCOMPARE(font.italic(), description.italic);
    QCOMPARE(font.underline(), description.underline);
    QCOMPARE(font.strikeOut(), description.strikethrough);
    // The face is installed (fonts-dejavu-core), so the font drawn is that face.
    QCOMPARE(QFontInfo(font).family(), description.face);
    // The drawn font must be bold exactly when the weight is 700 or more, so the 300 and 400 rows
    // draw regular.
    QCOMPARE(QFontInfo(font).bold(), description.weight >= 700);
}

void ToolkitValuesTest::missingFaceFallsBack_data()
{
    QTest::addColumn<QString>("face");
    QTest::newRow("a Windows face") << QStringLiteral("MS Sans Serif");
    QTest::newRow("a face nowhere") << QStringLiteral("Nowhere Grotesque Display");
}

void ToolkitValuesTest::missingFaceFallsBack()
{
    QFETCH(QString, face);
    // The face must really be absent; if it were installed, nothing would fall back and the test
    // would prove nothing.
    QVERIFY(!QFontDatabase::families().contains(face));
    const QFont font = FontDescription{.face = face, .points = 10, .weight = 700}.toQFont();
    const QFontInfo drawn(font);
    // The face drawn must be an installed family; its name is printed if the check fails.
    QVERIFY2(QFontDatabase::families().contains(drawn.family()), qPrintable(drawn.family()));
    // Boldness and size must survive the fallback; a size within half a point of 10 is accepted.
    QVERIFY(drawn.bold());
    QVERIFY(std::abs(drawn.pointSizeF() - 10) < 0.5);
}

void ToolkitValuesTest::centredFramePosition_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("topLeft");
    const QRect screen(0, 0, 1280, 800);
    // A panel along the top edge leaves the area below it.
    const QRect belowPanel(0, 30, 1280, 770);
    // Centred in the area: (1280 - 337) / 2 = 471.5 becomes 471, and (800 - 522) / 2 = 139.
    QTest::newRow("fits") << QSize(337, 522) << screen << QPoint(471, 139);
    // The offset is measured from the area's top, not the screen's: 30 + (770 - 522) / 2 = 154.
    QTest::newRow("fits below a panel") << QSize(337, 522) << belowPanel << QPoint(471, 154);
    QTest::newRow("as large as the area") << QSize(1280, 770) << belowPanel << QPoint(0, 30);
    // A frame taller than the area is pinned to the area's top while its x stays centred.
    QTest::newRow("too tall: title bar at the top") << QSize(337, 900) << belowPanel << QPoint(471, 30);
    // A frame wider than the area is pinned to its left edge while y stays centred: (800 - 400) /
    // 2 = 200.
    QTest::newRow("too wide: left edge on the area") << QSize(1500, 400) << screen << QPoint(0, 200);
    QTest::newRow("too large both ways") << QSize(1500, 900) << belowPanel << QPoint(0, 30);
}

void ToolkitValuesTest::centredFramePosition()
{
    QFETCH(QSize, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, topLeft);
    QCOMPARE(toolkit::centredFramePosition(frame, available), topLeft);
}

// The test class is declared in this .cpp, so the moc output included after this line supplies its
// Q_OBJECT code.
QTEST_MAIN(ToolkitValuesTest)
#include "test_toolkit_values.moc"
