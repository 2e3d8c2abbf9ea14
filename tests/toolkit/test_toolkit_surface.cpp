// What a loaded window looks like and how it takes input: pictures at natural size, label text,
// windowless controls beneath windowed ones, clicks, tool tips, focus and the window's own properties.

#include "tests/toolkit/test_pictures.h"

#include "platform/toolkit/form.h"
#include "platform/toolkit/form_window.h"
#include "platform/toolkit/program.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <algorithm>

using namespace toolkit;
using toolkittest::bandedImage;

namespace {

// JPEG pictures built from these colours are compared with a tolerance of 40, so only plainly
// different colours are used.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 160, 0);
const QColor kYellow(255, 255, 0);

// A pixel that the test expects: a colour, or the window's default background when `color` is invalid.
struct Sample {
    QPoint at;
    QColor color;
    // With matches false, a sample passes only when the pixel is not near the colour, which tests
    // that something covers that point.
    bool matches = true; // false: anything but this colour
};

// Records every click that reaches a handler, by control name.
class ClickRecorder : public Form {
public:
    explicit ClickRecorder(FormDescription description)
        : Form(std::move(description))
    {
    }

    const QStringList& clicks() const { return m_clicks; }

protected:
    // Binds Click for every control in the description, so any click a control receives is
    // recorded under its name; the form itself gets no binding.
    std::vector<EventBinding> eventBindings() override
    {
        std::vector<EventBinding> bindings;
        for (const Control& control : description().controls) {
            // std::visit reaches the name member of whichever control type the variant holds, so
            // each alternative must have one.
            const QString name = std::visit([](const auto& c) { return c.name; }, control);
            // The name is captured by value so each handler records its own control; the short
            // argument is ignored.
            bindings.push_back({name, Event::Click, [this, name](short) { return recordClick(name); }});
        }
        return bindings;
    }

private:
    Status recordClick(const QString& name)
    {
        m_clicks << name;
        return kStatusOk;
    }

    QStringList m_clicks;
};

// An embedded control that paints itself a flat colour and ignores the mouse, as a player's video area might.
QWidget* flatControl(QWidget* parent)
{
    auto* widget = new QWidget(parent);
    // Without auto-fill the palette's Window colour would not be painted and the widget would show
    // what lies beneath.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, kYellow);
    widget->setPalette(palette);
    return widget;
}

constexpr int twips(int pixels)
{
    // Pixel values in the tests are converted here, so pixelRect(50, 40, 30, 20) gives each value
    // multiplied by kTwipsPerPixel.
    return pixels * kTwipsPerPixel;
}

TwipRect pixelRect(int left, int top, int width, int height)
{
    return {twips(left), twips(top), twips(width), twips(height)};
}

FormProperties clientOf(int width, int height, QString picture = {})
{
    // FixedSingle keeps the window from being resized; an empty picture path means no background
    // picture.
    return {.caption = QStringLiteral("Surface"),
            .borderStyle = BorderStyle::FixedSingle,
            .clientWidth = twips(width),
            .clientHeight = twips(height),
            .picture = std::move(picture)};
}

QImage grabbed(QWidget* window)
{
    // ARGB32 gives every grab the same pixel format, so pixelColor reads are comparable between
    // tests.
    return window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The bounding box of the pixels that are plainly the text colour (red), anti-aliased edges left out.
QRect redTextBox(const QImage& image)
{
    // Starts as a null rectangle and grows by union with each 1×1 match; it stays empty when no
    // pixel passes, which callers check.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The thresholds keep only strongly red pixels, so blended edge pixels against the
            // background do not widen the box.
            if (pixel.red() > 160 && pixel.green() < 110 && pixel.blue() < 110)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// A click as the window system delivers it: to whatever lies on top at that point of the window.
void clickAt(QWidget* window, QPoint position)
{
    // Sending to the window handle lets Qt pick the widget under the point, as a real click would,
    // instead of the test choosing the receiver.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, position);
}

// Twelve short words give the label many break points, so the number of lines depends only on the
// rectangle's width and height.
const QString kWords = QStringLiteral("moon wind rain song tree lake bird hill road star door leaf");

} // namespace

class ToolkitSurfaceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void drawingRules_data();
    void drawingRules();
    void labelBreaksItsTextWithinItsRectangle_data();
    void labelBreaksItsTextWithinItsRectangle();
    void labelAlignment_data();
    void labelAlignment();
    void labelForeColor_data();
    void labelForeColor();
    void clicksGoToWhatLiesOnTop_data();
    void clicksGoToWhatLiesOnTop();
    void toolTips_data();
    void toolTips();
    void tabOrderAndFirstFocus();
    void windowProperties_data();
    void windowProperties();
    void iconAndMousePointer();

private:
    // Loads a form from the description and waits until it is on screen.
    ClickRecorder* show(FormDescription description);
    // Writes the image into the shared temporary directory and returns its path for a form
    // description.
    QString picture(const QString& name, const QImage& image, const char* format);

    // Lives for the whole test case, because the _data functions write pictures that later test
    // functions load.
    QTemporaryDir m_pictures;
    // Owns the form under test; cleanup() releases it so each test starts with no loaded window.
    std::shared_ptr<ClickRecorder> m_form;
};

void ToolkitSurfaceTest::initTestCase()
{
    QVERIFY(m_pictures.isValid());
    // Destroying a form between tests must not quit the application.
    QApplication::setQuitOnLastWindowClosed(false);
    // Any run-time error raised by the toolkit fails the current test with its number and
    // description.
    Program::setErrorReporter([](const RuntimeError& error) {
        QFAIL(qPrintable(QStringLiteral("run-time error %1: %2").arg(error.number()).arg(error.description())));
    });
}

void ToolkitSurfaceTest::init()
{
    // Pending events from the previous test are handled before the program state is reset.
    QCoreApplication::processEvents();
    Program::resetForTesting();
}

void ToolkitSurfaceTest::cleanup()
{
    m_form.reset();
    // Deferred deletions need an explicit send here, because processEvents alone does not run them
    // at this loop level; only then can the count of loaded windows reach zero.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCOMPARE(Program::loadedWindowCount(), 0);
}

ClickRecorder* ToolkitSurfaceTest::show(FormDescription description)
{
    m_form = std::make_shared<ClickRecorder>(std::move(description));
    // Returns nullptr if Show fails or the window never becomes exposed, so callers'
    // QVERIFY(shown) reports either case.
    const Status status = m_form->Show();
    if (status.failed() || !QTest::qWaitForWindowExposed(m_form->window()))
        return nullptr;
    return m_form.get();
}

QString ToolkitSurfaceTest::picture(const QString& name, const QImage& image, const char* format)
{
    return toolkittest::writePicture(m_pictures.path(), name, image, format);
}

void ToolkitSurfaceTest::drawingRules_data()
{
    QTest::addColumn<FormDescription>("form");
    QTest::addColumn<QList<Sample>>("samples");
    // An invalid colour stands for the window's default background, read from its palette when the
    // test runs.
    const QColor background; // the window's default background

    // Red near the left, blue further right and background beyond the picture show it drawn once
    // at the top-left, neither stretched nor tiled.
    QTest::newRow("background smaller than the client area")
        << FormDescription{.name = QStringLiteral("Canvas"),
                           .properties = clientOf(120, 90, picture("small.jpg", bandedImage(30, {{20, kRed}, {20, kBlue}}), "jpg"))}
        << QList<Sample>{{{5, 5}, kRed}, {{35, 25}, kBlue}, {{60, 10}, background}, {{10, 60}, background}, {{100, 80}, background}};

    // Both bands reach the far edges (119, 89), so the larger picture is cut at the client area,
    // not scaled down.
    QTest::newRow("background larger than the client area")
        << FormDescription{.name = QStringLiteral("Canvas"),
                           .properties = clientOf(120, 90, picture("large.jpg", bandedImage(150, {{100, kRed}, {100, kBlue}}), "jpg"))}
        << QList<Sample>{{{5, 5}, kRed}, {{90, 80}, kRed}, {{110, 5}, kBlue}, {{119, 89}, kBlue}};

    // The image's rectangle spans x 50 to 80; blue at 75 is 25 pixels into the picture, and x 85,
    // outside the rectangle, shows background though the picture is 40 wide.
    QTest::newRow("JPEG image cut at its rectangle")
        << FormDescription{.name = QStringLiteral("Canvas"),
                           .properties = clientOf(120, 90),
                           .controls = {Image{.name = QStringLiteral("Image1"),
                                              .rect = pixelRect(50, 40, 30, 20),
                                              .picture = picture("cut.jpg", bandedImage(40, {{20, kRed}, {20, kBlue}}), "jpg")}}}
        << QList<Sample>{{{55, 45}, kRed}, {{75, 45}, kBlue}, {{78, 58}, kBlue}, {{85, 45}, background}, {{55, 65}, background}};

    // A 20-pixel picture in a 40-pixel rectangle: points 25 pixels in from the rectangle's corner
    // show background, so nothing is scaled up.
    QTest::newRow("JPEG image smaller than its rectangle is not stretched")
        << FormDescription{.name = QStringLiteral("Canvas"),
                           .properties = clientOf(120, 90),
                           .controls = {Image{.name = QStringLiteral("Image1"),
                                              .rect = pixelRect(10, 10, 40, 40),
                                              .picture = picture("stamp.jpg", bandedImage(20, {{10, kRed}, {10, kBlue}}), "jpg")}}}
        << QList<Sample>{{{12, 12}, kRed}, {{25, 25}, kBlue}, {{35, 15}, background}, {{15, 35}, background}};

    // The 16-pixel icon in a 32-pixel rectangle ends at x 26; x 30 shows background.
    QTest::newRow("icon image at its natural size")
        << FormDescription{.name = QStringLiteral("Canvas"),
                           .properties = clientOf(120, 90),
                           .controls = {Image{.name = QStringLiteral("Image1"),
                                              .rect = pixelRect(10, 10, 32, 32),
                                              .picture = picture("small.ico", bandedImage(16, {{8, kRed}, {8, kBlue}}), "ico")}}}
        << QList<Sample>{{{12, 12}, kRed}, {{22, 24}, kBlue}, {{30, 12}, background}, {{12, 30}, background}};

    // The 48-pixel icon's blue band starts 24 pixels in (x 34), and x 46 past the 32-pixel
    // rectangle shows background: cut, not shrunk.
    QTest::newRow("icon larger than its rectangle is cut, not shrunk")
        << FormDescription{.name = QStringLiteral("Canvas"),
                           .properties = clientOf(120, 90),
                           .controls = {Image{.name = QStringLiteral("Image1"),
                                              .rect = pixelRect(10, 10, 32, 32),
                                              .picture = picture("large.ico", bandedImage(48, {{24, kRed}, {24, kBlue}}), "ico")}}}
        << QList<Sample>{{{30, 20}, kRed}, {{38, 40}, kBlue}, {{46, 20}, background}, {{20, 46}, background}};

    // x 34 is 24 pixels into the icon, in its transparent half, where the blue window picture must
    // show.
    QTest::newRow("icon's transparent pixels show the window beneath")
        << FormDescription{.name = QStringLiteral("Canvas"),
                           .properties = clientOf(120, 90, picture("under.jpg", bandedImage(90, {{120, kBlue}}), "jpg")),
                           .controls = {Image{.name = QStringLiteral("Image1"),
                                              .rect = pixelRect(10, 10, 32, 32),
                                              .picture = picture("half.ico", bandedImage(32, {{16, kRed}, {16, Qt::transparent}}), "ico")}}}
        << QList<Sample>{{{14, 20}, kRed}, {{34, 20}, kBlue}};

    // The box spans x 10 to 50 and y 10 to 40; points just outside each edge show background
    // though the picture is larger.
    QTest::newRow("picture box: from the inside's top-left, cut at its inside")
        << FormDescription{.name = QStringLiteral("Canvas"),
                           .properties = clientOf(120, 90),
                           .controls = {PictureBox{.name = QStringLiteral("Picture1"),
                                                   .rect = pixelRect(10, 10, 40, 30),
                                                   .picture = picture("box.jpg", bandedImage(60, {{20, kRed}, {60, kBlue}}), "jpg")}}}
        << QList<Sample>{{{13, 13}, kRed}, {{45, 35}, kBlue}, {{55, 20}, background}, {{20, 45}, background}};

    // (95, 55) lies inside the label but away from its text, so an opaque label paints background
    // there over the blue picture; (50, 70) is below it.
    QTest::newRow("opaque label fills its rectangle with the default background")
        << FormDescription{.name = QStringLiteral("Canvas"),
                           .properties = clientOf(120, 90, picture("sky.jpg", bandedImage(90, {{120, kBlue}}), "jpg")),
                           .controls = {Label{.name = QStringLiteral("Label1"),
                                              .rect = pixelRect(20, 20, 80, 40),
                                              .caption = QStringLiteral("ab"),
                                              .foreColor = 0x000000FF}}}
        << QList<Sample>{{{95, 55}, background}, {{50, 70}, kBlue}};

    // The same point inside the label stays blue when the label is transparent.
    QTest::newRow("transparent label draws its text alone")
        << FormDescription{.name = QStringLiteral("Canvas"),
                           .properties = clientOf(120, 90, picture("sky.jpg", bandedImage(90, {{120, kBlue}}), "jpg")),
                           .controls = {Label{.name = QStringLiteral("Label1"),
                                              .rect = pixelRect(20, 20, 80, 40),
                                              .caption = QStringLiteral("ab"),
                                              .foreColor = 0x000000FF,
                                              .backStyle = BackStyle::Transparent}}}
        << QList<Sample>{{{95, 55}, kBlue}, {{50, 70}, kBlue}};

    // The button (100–160, 60–100) and the yellow control (20–60, 80–120) cover the red image
    // where they overlap; (80, 90) is image only, so it stays red.
    QTest::newRow("windowed controls hide the image beneath them")
        << FormDescription{.name = QStringLiteral("Canvas"),
                           .properties = clientOf(200, 150),
                           .controls = {
                               Image{.name = QStringLiteral("Image1"),
                                     .rect = pixelRect(20, 20, 120, 80),
                                     .picture = picture("wide.jpg", bandedImage(80, {{120, kRed}}), "jpg")},
                               CommandButton{.name = QStringLiteral("Command1"), .rect = pixelRect(100, 60, 60, 40)},
                               EmbeddedControl{.name = QStringLiteral("Player1"), .rect = pixelRect(20, 80, 40, 40), .create = flatControl},
                           }}
        << QList<Sample>{{{30, 30}, kRed}, {{120, 80}, kRed, false}, {{110, 70}, kRed, false}, {{30, 90}, kYellow}, {{80, 90}, kRed}};
}

void ToolkitSurfaceTest::drawingRules()
{
    QFETCH(FormDescription, form);
    QFETCH(QList<Sample>, samples);
    ClickRecorder* shown = show(form);
    QVERIFY(shown);
    const QImage image = grabbed(shown->window());
    // The grab is the client area alone, so its size must equal the client size converted from
    // twips.
    QCOMPARE(image.size(), twipsToPixels(form.properties.clientWidth, form.properties.clientHeight));
    const QColor background = shown->window()->palette().color(QPalette::Window);
    for (const Sample& sample : samples) {
        const QColor expected = sample.color.isValid() ? sample.color : background;
        const QColor actual = image.pixelColor(sample.at);
        // Tolerance 40 allows for JPEG loss; the default background is drawn directly and must
        // match within 3.
        const bool near = toolkittest::isNear(actual, expected, sample.color.isValid() ? 40 : 3);
        QVERIFY2(near == sample.matches, qPrintable(QStringLiteral("at (%1, %2): %3, expected %4%5")
                                                        .arg(sample.at.x())
                                                        .arg(sample.at.y())
                                                        .arg(actual.name(), sample.matches ? QString() : QStringLiteral("anything but "),
                                                             expected.name())));
    }
}

void ToolkitSurfaceTest::labelBreaksItsTextWithinItsRectangle_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("fullLines"); // lines of text the rectangle holds
    // Each count is the number of lines the rectangle is expected to hold at the 9-point font set
    // below.
    QTest::newRow("tall: every line shows") << QRect(10, 10, 70, 130) << 6;
    QTest::newRow("short: cut at its bottom") << QRect(10, 10, 70, 30) << 1;
    QTest::newRow("narrow: a word a line") << QRect(10, 10, 40, 130) << 8;
}

void ToolkitSurfaceTest::labelBreaksItsTextWithinItsRectangle()
{
    QFETCH(QRect, rect);
    QFETCH(int, fullLines);
    const FontDescription font{.face = QStringLiteral("DejaVu Sans"), .points = 9};
    ClickRecorder* shown = show({.name = QStringLiteral("Canvas"),
                                 .properties = clientOf(200, 150),
                                 .controls = {Label{.name = QStringLiteral("Label1"),
                                                    .rect = pixelRect(rect.x(), rect.y(), rect.width(), rect.height()),
                                                    .caption = kWords,
                                                    .foreColor = 0x000000FF,
                                                    .font = font,
                                                    .backStyle = BackStyle::Transparent}}});
    QVERIFY(shown);
    // The label's rectangle clipped to the 200×150 client area; all text pixels must lie within
    // it.
    const QRect visible = rect & QRect(0, 0, 200, 150);
    const QRect text = redTextBox(grabbed(shown->window()));
    const int lineHeight = QFontMetrics(font.toQFont()).height();
    QVERIFY2(!text.isEmpty(), "the label draws its text");
    QVERIFY2(visible.contains(text), qPrintable(QStringLiteral("text at %1,%2 %3x%4").arg(text.x()).arg(text.y()).arg(text.width()).arg(text.height())));
    // The first line must begin within half a line height of the label's top.
    QVERIFY2(text.top() - rect.top() < lineHeight / 2, "the first line starts at the label's top edge");
    // Broken at word boundaries into as many lines as fit: the text reaches down to the last of them.
    QVERIFY2(text.bottom() > rect.top() + (fullLines - 1) * lineHeight, qPrintable(QString::number(text.bottom())));
}

void ToolkitSurfaceTest::labelAlignment_data()
{
    QTest::addColumn<Alignment>("alignment");
    // The label spans x 20 to 119: left aligned text starts at 20, centred text centres on 20 +
    // 100 / 2 = 70, and right aligned text ends at the last column, 20 + 100 − 1 = 119.
    QTest::addColumn<int>("edge"); // -1 left, 0 centre, 1 right of the text's box
    QTest::addColumn<int>("expectedX");
    // The label lies in the left part of a wide window, so its centre is far from the window's.
    QTest::newRow("left") << Alignment::LeftJustify << -1 << 20;
    QTest::newRow("centre") << Alignment::Center << 0 << 70;
    QTest::newRow("right") << Alignment::RightJustify << 1 << 119;
}

void ToolkitSurfaceTest::labelAlignment()
{
    QFETCH(Alignment, alignment);
    QFETCH(int, edge);
    QFETCH(int, expectedX);
    ClickRecorder* shown = show({.name = QStringLiteral("Canvas"),
                                 .properties = clientOf(300, 60),
                                 .controls = {Label{.name = QStringLiteral("Label1"),
                                                    .rect = pixelRect(20, 10, 100, 30),
                                                    .caption = QStringLiteral("HH"),
                                                    .foreColor = 0x000000FF,
                                                    .font = FontDescription{.face = QStringLiteral("DejaVu Sans"), .points = 12, .weight = 700},
                                                    .alignment = alignment}}});
    QVERIFY(shown);
    const QRect text = redTextBox(grabbed(shown->window()));
    QVERIFY(!text.isEmpty());
    const int actual = edge < 0 ? text.left() : edge > 0 ? text.right() : text.center().x();
    // Three pixels of slack cover the glyphs' side bearings.
    QVERIFY2(std::abs(actual - expectedX) <= 3, qPrintable(QStringLiteral("text from %1 to %2").arg(text.left()).arg(text.right())));
}

void ToolkitSurfaceTest::labelForeColor_data()
{
    QTest::addColumn<OleColor>("foreColor");
    QTest::addColumn<QColor>("expected"); // invalid: the palette's window text colour
    // Each OLE colour is read as 0x00BBGGRR, so 0x00204080 gives red 0x80, green 0x40 and blue
    // 0x20.
    QTest::newRow("red is the low byte") << OleColor(0x000000FF) << QColor(255, 0, 0);
    QTest::newRow("blue is the high byte") << OleColor(0x00FF0000) << QColor(0, 0, 255);
    QTest::newRow("mixed") << OleColor(0x00204080) << QColor(0x80, 0x40, 0x20);
    QTest::newRow("system window text") << OleColor(0x80000008) << QColor();
}

void ToolkitSurfaceTest::labelForeColor()
{
    QFETCH(OleColor, foreColor);
    QFETCH(QColor, expected);
    ClickRecorder* shown = show({.name = QStringLiteral("Canvas"),
                                 .properties = clientOf(120, 60),
                                 .controls = {Label{.name = QStringLiteral("Label1"),
                                                    .rect = pixelRect(10, 10, 100, 40),
                                                    .caption = QStringLiteral("MW"),
                                                    .foreColor = foreColor,
                                                    .font = FontDescription{.face = QStringLiteral("DejaVu Sans"), .points = 20, .weight = 700}}}});
    QVERIFY(shown);
    // The system colour row is checked against whatever Text colour the window's palette holds.
    if (!expected.isValid())
        expected = shown->window()->palette().color(QPalette::Text);
    const QImage image = grabbed(shown->window());
    // Counts pixels within 2 of the expected colour inside the label's rectangle (x 10 to 110, y
    // 10 to 50); the bold 20-point glyphs must give more than 20 such pixels, so blended edges do
    // not decide the result.
    int exact = 0;
    for (int y = 10; y < 50; ++y) {
        for (int x = 10; x < 110; ++x)
            exact += toolkittest::isNear(image.pixelColor(x, y), expected, 2) ? 1 : 0;
    }
    QVERIFY2(exact > 20, qPrintable(QStringLiteral("%1 pixels of %2").arg(exact).arg(expected.name())));
}

void ToolkitSurfaceTest::clicksGoToWhatLiesOnTop_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QStringList>("clicks");
    // Every point is in client pixels of the form built below; where controls overlap, the
    // expected name is the one on top.
    QTest::newRow("image") << QPoint(30, 30) << QStringList{QStringLiteral("Image1")};
    QTest::newRow("button over the image") << QPoint(120, 80) << QStringList{QStringLiteral("Command1")};
    // The embedded control lies over the image there and no click may be recorded for any control.
    QTest::newRow("embedded control over the image") << QPoint(30, 90) << QStringList{};
    QTest::newRow("icon, opaque pixel") << QPoint(155, 30) << QStringList{QStringLiteral("Image2")};
    // A transparent pixel of the icon still counts as part of Image2's rectangle.
    QTest::newRow("icon, transparent pixel") << QPoint(175, 30) << QStringList{QStringLiteral("Image2")};
    QTest::newRow("image without a picture") << QPoint(170, 120) << QStringList{QStringLiteral("Image3")};
    QTest::newRow("label") << QPoint(30, 125) << QStringList{QStringLiteral("Label1")};
    // No control lies at this point and the form has no click binding, so nothing is recorded.
    QTest::newRow("bare window") << QPoint(100, 140) << QStringList{};
}

void ToolkitSurfaceTest::clicksGoToWhatLiesOnTop()
{
    QFETCH(QPoint, at);
    QFETCH(QStringList, clicks);
    ClickRecorder* shown = show(
        {.name = QStringLiteral("Canvas"),
         .properties = clientOf(200, 150),
         .controls = {
             Image{.name = QStringLiteral("Image1"),
                   .rect = pixelRect(20, 20, 120, 80),
                   .picture = picture("wide.jpg", bandedImage(80, {{120, kRed}}), "jpg")},
             Image{.name = QStringLiteral("Image2"),
                   .rect = pixelRect(150, 20, 32, 32),
                   .picture = picture("half.ico", bandedImage(32, {{16, kGreen}, {16, Qt::transparent}}), "ico")},
             Image{.name = QStringLiteral("Image3"), .rect = pixelRect(150, 110, 40, 30)},
             Label{.name = QStringLiteral("Label1"), .rect = pixelRect(20, 110, 60, 30), .caption = QStringLiteral("Go"), .backStyle = BackStyle::Transparent},
             CommandButton{.name = QStringLiteral("Command1"), .rect = pixelRect(100, 60, 60, 40)},
             EmbeddedControl{.name = QStringLiteral("Player1"), .rect = pixelRect(20, 80, 40, 40), .create = flatControl},
         }});
    QVERIFY(shown);
    clickAt(shown->window(), at);
    // Gives any click delivered later through the event loop time to reach its handler before the
    // list is compared.
    QTest::qWait(50);
    QCOMPARE(shown->clicks(), clicks);
}

void ToolkitSurfaceTest::toolTips_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("tip"); // empty: none shows
    QTest::newRow("image") << QPoint(30, 30) << QStringLiteral("Image tip");
    QTest::newRow("label") << QPoint(30, 125) << QStringLiteral("Label tip");
    QTest::newRow("button over the image") << QPoint(120, 80) << QStringLiteral("Button tip");
    QTest::newRow("button without a tip over the image") << QPoint(30, 90) << QString();
    QTest::newRow("bare window") << QPoint(170, 140) << QString();
}

void ToolkitSurfaceTest::toolTips()
{
    QFETCH(QPoint, at);
    QFETCH(QString, tip);
    // A custom pointer larger than the desktop's own, drawn in its top rows only.
    constexpr int pointerDrawnRows = 26;
    QImage pointer(32, 32, QImage::Format_ARGB32);
    pointer.fill(Qt::transparent);
    QPainter(&pointer).fillRect(0, 0, 12, pointerDrawnRows, kBlue);
    FormProperties properties = clientOf(200, 150);
    properties.mousePointer = MousePointer::Custom;
    properties.mouseIcon = picture("pointer.ico", pointer, "ico");
    ClickRecorder* shown = show(
        {.name = QStringLiteral("Canvas"),
         .properties = properties,
         .controls = {
             Image{.name = QStringLiteral("Image1"),
                   .rect = pixelRect(20, 20, 120, 80),
                   .picture = picture("wide.jpg", bandedImage(80, {{120, kRed}}), "jpg"),
                   .toolTipText = QStringLiteral("Image tip")},
             Label{.name = QStringLiteral("Label1"), .rect = pixelRect(20, 110, 60, 30), .caption = QStringLiteral("Go"), .toolTipText = QStringLiteral("Label tip")},
             CommandButton{.name = QStringLiteral("Command1"), .rect = pixelRect(100, 60, 60, 40), .toolTipText = QStringLiteral("Button tip"),
                           .mousePointer = MousePointer::Custom},
             CommandButton{.name = QStringLiteral("Command2"), .rect = pixelRect(20, 80, 40, 40)},
         }});
    QVERIFY(shown);
    FormWindow* window = shown->window();
    // The help event goes where the pointer rests, as Qt sends it after the pointer stops.
    QWidget* target = window->childAt(at);
    if (!target)
        target = window;
    // The local position is mapped into the target's coordinates, while the global position stays
    // the window's point on screen.
    QHelpEvent help(QEvent::ToolTip, target->mapFrom(window, at), window->mapToGlobal(at));
    QApplication::sendEvent(target, &help);
    // For points without a tip no tool tip may be visible; the failure message shows any text that
    // did appear.
    if (tip.isEmpty()) {
        QVERIFY2(!QToolTip::isVisible(), qPrintable(QToolTip::text()));
        return;
    }
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tip);
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    const auto tipWindow = std::find_if(windows.begin(), windows.end(),
                                        [](const QWidget* w) { return w->windowType() == Qt::ToolTip && w->isVisible(); });
    QVERIFY(tipWindow != windows.end());
    // With the pointer resting at global y 400, the tip's window must start at y 426 or lower.
    const int pointerBottom = help.globalPos().y() + pointerDrawnRows;
    QVERIFY2((*tipWindow)->y() >= pointerBottom,
             qPrintable(QStringLiteral("the tip starts at %1, the pointer's picture ends at %2").arg((*tipWindow)->y()).arg(pointerBottom)));
}

void ToolkitSurfaceTest::tabOrderAndFirstFocus()
{
    // The label has tab index 0 but takes no focus, so the first stop is Command2 (1), then
    // Command1 (2), Command3 (3) and the embedded line edit (4).
    m_form = std::make_shared<ClickRecorder>(FormDescription{
        .name = QStringLiteral("Canvas"),
        .properties = clientOf(200, 150),
        .controls = {
            CommandButton{.name = QStringLiteral("Command1"), .rect = pixelRect(0, 0, 60, 30), .tabIndex = 2},
            Label{.name = QStringLiteral("Label1"), .rect = pixelRect(0, 120, 60, 30), .tabIndex = 0},
            CommandButton{.name = QStringLiteral("Command2"), .rect = pixelRect(0, 40, 60, 30), .tabIndex = 1},
            CommandButton{.name = QStringLiteral("Command3"), .rect = pixelRect(0, 80, 60, 30), .tabIndex = 3},
            EmbeddedControl{.name = QStringLiteral("Player1"),
                            .rect = pixelRect(100, 0, 100, 30),
                            .tabIndex = 4,
                            .create = [](QWidget* parent) { return new QLineEdit(parent); }},
        }});
    QVERIFY(!m_form->Show().failed());
    FormWindow* window = m_form->window();
    // The first stop has the focus as soon as the window shows, before the window system activates it.
    QVERIFY(window->focusWidget());
    QCOMPARE(window->focusWidget()->objectName(), QStringLiteral("Command2"));
    // Tabbing needs an active window, so the walk waits for activation.
    QVERIFY(QTest::qWaitForWindowActive(window));
    const QStringList expected{QStringLiteral("Command2"), QStringLiteral("Command1"), QStringLiteral("Command3"),
                               QStringLiteral("Player1"), QStringLiteral("Command2")};
    // Starts with the current focus, then presses Tab four times; the fifth entry checks that the
    // order wraps back to Command2.
    QStringList visited{QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    QCOMPARE(visited, expected);
}

void ToolkitSurfaceTest::windowProperties_data()
{
    QTest::addColumn<FormProperties>("properties");
    QTest::addColumn<bool>("frameless");
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<bool>("maximiseButton");
    QTest::addColumn<bool>("minimiseButton");
    QTest::addColumn<Qt::WindowType>("type");
    QTest::addColumn<QSize>("clientSize");

    // Every size in these rows is in twips and is expected as pixels: 11760 × 630 here becomes 784
    // × 42, 3000 × 1500 later becomes 200 × 100.
    QTest::newRow("no border, not in the taskbar")
        << FormProperties{.caption = QStringLiteral("Banner"), .borderStyle = BorderStyle::None, .maxButton = false, .minButton = false,
                          .showInTaskbar = false, .startUpPosition = StartUpPosition::CenterScreen, .clientWidth = 11760, .clientHeight = 630}
        << true << false << false << false << Qt::Tool << QSize(784, 42);
    QTest::newRow("fixed single, no maximise button")
        << FormProperties{.caption = QStringLiteral("Fixed"), .borderStyle = BorderStyle::FixedSingle, .maxButton = false,
                          .startUpPosition = StartUpPosition::CenterScreen, .clientWidth = 5025, .clientHeight = 7290}
        << false << false << false << true << Qt::Window << QSize(335, 486);
    QTest::newRow("sizable, no maximise button")
        << FormProperties{.caption = QStringLiteral("Sizable"), .borderStyle = BorderStyle::Sizable, .maxButton = false,
                          .startUpPosition = StartUpPosition::CenterScreen, .clientWidth = 3000, .clientHeight = 1500}
        << false << true << false << true << Qt::Window << QSize(200, 100);
    // Fields left out take their defaults; the expected flags here are resizable with both
    // buttons. 1807 × 1792 twips is not a whole number of pixels and is expected as 120 × 119.
    QTest::newRow("sizable with both buttons")
        << FormProperties{.caption = QStringLiteral("Both"), .startUpPosition = StartUpPosition::CenterScreen, .clientWidth = 1807, .clientHeight = 1792}
        << false << true << true << true << Qt::Window << QSize(120, 119);
    // Leaving the taskbar makes the window a Tool window, though a FixedSingle border keeps both
    // buttons.
    QTest::newRow("fixed single, not in the taskbar")
        << FormProperties{.caption = QStringLiteral("Tool"), .borderStyle = BorderStyle::FixedSingle, .showInTaskbar = false,
                          .startUpPosition = StartUpPosition::CenterScreen, .clientWidth = 1500, .clientHeight = 1500}
        << false << false << true << true << Qt::Tool << QSize(100, 100);
}

void ToolkitSurfaceTest::windowProperties()
{
    QFETCH(FormProperties, properties);
    QFETCH(bool, frameless);
    QFETCH(bool, resizable);
    QFETCH(bool, maximiseButton);
    QFETCH(bool, minimiseButton);
    QFETCH(Qt::WindowType, type);
    QFETCH(QSize, clientSize);
    ClickRecorder* shown = show({.name = QStringLiteral("Canvas"), .properties = properties});
    QVERIFY(shown);
    FormWindow* window = shown->window();
    const Qt::WindowFlags flags = window->windowFlags();
    QCOMPARE(window->windowTitle(), properties.caption);
    QCOMPARE(window->size(), clientSize);
    QCOMPARE(bool(flags & Qt::FramelessWindowHint), frameless);
    QCOMPARE(bool(flags & Qt::WindowMaximizeButtonHint), maximiseButton);
    QCOMPARE(bool(flags & Qt::WindowMinimizeButtonHint), minimiseButton);
    QCOMPARE(window->windowType(), type);
    // Every window with a frame must offer a close button.
    if (!frameless)
        QVERIFY(flags & Qt::WindowCloseButtonHint);

    // The whole window, frame included, centred on the screen's available area.
    const QPoint offset = window->frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1, qPrintable(QStringLiteral("%1 px, %2 px off centre").arg(offset.x()).arg(offset.y())));

    // A resize 30 pixels wider and 20 taller must take effect only on resizable windows; fixed
    // ones keep their client size.
    window->resize(clientSize + QSize(30, 20));
    QCOMPARE(window->size() != clientSize, resizable);
}

void ToolkitSurfaceTest::iconAndMousePointer()
{
    const QString icon = picture("icon.ico", bandedImage(32, {{16, kRed}, {16, kBlue}}), "ico");
    // The pointer icon is blue in its left band and transparent elsewhere, so its loaded pixmap is
    // told apart by size rather than colour here.
    const QString pointer = picture("pointer.ico", bandedImage(32, {{8, kBlue}, {24, Qt::transparent}}), "ico");
    ClickRecorder* shown = show({.name = QStringLiteral("Canvas"),
                                 .properties = {.clientWidth = 3000,
                                                .clientHeight = 1500,
                                                .icon = icon,
                                                .mousePointer = MousePointer::Custom,
                                                .mouseIcon = pointer},
                                 .controls = {
                                     CommandButton{.name = QStringLiteral("Command1"), .rect = pixelRect(0, 0, 60, 30)},
                                     CommandButton{.name = QStringLiteral("Command2"), .rect = pixelRect(0, 40, 60, 30), .mousePointer = MousePointer::Custom},
                                 }});
    QVERIFY(shown);
    FormWindow* window = shown->window();
    QVERIFY(window->windowIcon().availableSizes().contains(QSize(32, 32)));
    const QImage iconImage = window->windowIcon().pixmap(QSize(32, 32)).toImage();
    // x 4 falls in the icon's red half and x 28 in its blue half.
    QVERIFY(toolkittest::isNear(iconImage.pixelColor(4, 16), kRed));
    QVERIFY(toolkittest::isNear(iconImage.pixelColor(28, 16), kBlue));

    // The window's custom pointer is a bitmap cursor of the icon's 32×32 size with its hot spot at
    // the top-left.
    QCOMPARE(window->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(window->cursor().hotSpot(), QPoint(0, 0));
    QCOMPARE(window->cursor().pixmap().size(), QSize(32, 32));
    // A button keeps the arrow unless its own pointer is custom; then it shows the window's.
    QCOMPARE(window->childControl(QStringLiteral("Command1"))->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(window->childControl(QStringLiteral("Command2"))->cursor().shape(), Qt::BitmapCursor);
}

QTEST_MAIN(ToolkitSurfaceTest)
#include "test_toolkit_surface.moc"
