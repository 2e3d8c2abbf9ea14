// The stored properties of the program's windows, checked against the values a listener sees.

#include "app/marvelune_splash.h"
#include "episodes/episode_catalogue.h"
#include "episodes/episode_forms.h"
#include "episodes/episode_layout.h"
#include "menu/quorbel.h"
#include "platform/player/media_player_settings.h"

#include <QtTest>

#include <variant>

Q_DECLARE_METATYPE(toolkit::FormDescription)

using namespace toolkit;

namespace {

// Returns the first control that holds ControlKind and has the given name; a control with that
// name but another kind is skipped. A missing control calls qFatal, which ends the whole test run,
// not just the slot. The returned reference points into description.controls, so the description
// must outlive it.
template <class ControlKind>
const ControlKind& control(const FormDescription& description, const QString& name)
{
    for (const Control& entry : description.controls) {
        if (const auto* found = std::get_if<ControlKind>(&entry); found && found->name == name)
            return *found;
    }
    qFatal("%s has no control %s of the expected kind", qPrintable(description.name), qPrintable(name));
}

// Returns the description by value from a temporary window object, so callers store it before
// taking control references into it.
template <class EpisodeClass>
FormDescription descriptionOf()
{
    return EpisodeClass().description();
}

// Compared with QCOMPARE, so it must match the stored caption character for character, spacing and
// spelling included.
const QString kEpisodeCredit = QStringLiteral(
    "This episode of Marvelune - A Romantic Nepali Novel narrated by Fennimor is now avilable to download in mp3 "
    "format at www.Dravimo.com for free.");
// Used only by the Episode12 row, whose caption and button text also differ from the other rows.
const QString kInterviewCredit = QStringLiteral(
    "This interview with Kelvaro, the author of  \"Marvelune \" Novel is now avilable to download in mp3 format at "
    "www.Dravimo.com for free.");
// Prefix for episodes 01 to 04; the novel lambda appends the two-digit number and a fixed suffix.
const QString kNovel = QStringLiteral("https://archive.org/download/MarveluneNovel/Marvelune%20%28Novel%29%20-%20Episode%20");
// Prefix for episodes 05 to 12; the orvanthe lambda appends the rest of each file name exactly as
// given in the row.
const QString kOrvanthe = QStringLiteral("https://archive.org/download/KelvaroMarvelune/Kelvaro-Marvelune-");

} // namespace

class WindowTablesTest : public QObject {
    Q_OBJECT
private slots:
    void episodeWindowsCarryTheirOwnRow_data();
    void episodeWindowsCarryTheirOwnRow();
    void episodeWindowsShareOneLayout();
    void playerSettingsAreTheStoredRecord();
    void mainMenuButtonsAndTexts();
    void splashWindow();
};

void WindowTablesTest::episodeWindowsCarryTheirOwnRow_data()
{
    QTest::addColumn<FormDescription>("description");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<uint>("creditColor");
    QTest::addColumn<int>("border");
    QTest::addColumn<QString>("mediaLocation");
    QTest::addColumn<QString>("buttonCaption");

    // Border styles are stored as ints because the data column is int.
    const int fixed = int(BorderStyle::FixedSingle);
    const int sizable = int(BorderStyle::Sizable);
    // Only Episode03 expects navy; every other row expects darkBlue.
    const uint darkBlue = 0x00400000;
    const uint navy = 0x00800000;
    // For example, novel("03") yields kNovel, then 03, then the fixed suffix.
    auto novel = [](const char* number) { return kNovel + QLatin1String(number) + QStringLiteral("%20%28dravimo.com%29.mp3"); };
    auto orvanthe = [](const char* rest) { return kOrvanthe + QLatin1String(rest); };

    using namespace episodes;
    QTest::newRow("Episode01") << descriptionOf<Episode01>() << "Episode 01 - Dravimo.com" << kEpisodeCredit << darkBlue << fixed << novel("01") << "Episode 01";
    QTest::newRow("Episode02") << descriptionOf<Episode02>() << "Episode 02 - Dravimo.com" << kEpisodeCredit << darkBlue << fixed << novel("02") << "Episode 02";
    QTest::newRow("Episode03") << descriptionOf<Episode03>() << "Episode 03 - Dravimo.com" << kEpisodeCredit << navy << fixed << novel("03") << "Episode 03";
    // Episodes 04 and 05 are the only rows with a sizable border.
    QTest::newRow("Episode04") << descriptionOf<Episode04>() << "Episode 04 - Dravimo.com" << kEpisodeCredit << darkBlue << sizable << novel("04") << "Episode 04";
    QTest::newRow("Episode05") << descriptionOf<Episode05>() << "Episode 05 - Dravimo.com" << kEpisodeCredit << darkBlue << sizable << orvanthe("5-Orvanthe-2014-03-07.mp3") << "Episode 05";
    QTest::newRow("Episode06") << descriptionOf<Episode06>() << "Episode 06 - Dravimo.com" << kEpisodeCredit << darkBlue << fixed << orvanthe("6-Orvanthe-2014-03-14.mp3") << "Episode 06";
    QTest::newRow("Episode07") << descriptionOf<Episode07>() << "Episode 07 - Dravimo.com" << kEpisodeCredit << darkBlue << fixed << orvanthe("7-Orvanthe-2014-03-21.mp3") << "Episode 07";
    QTest::newRow("Episode08") << descriptionOf<Episode08>() << "Episode 08 - Dravimo.com" << kEpisodeCredit << darkBlue << fixed << orvanthe("8-Orvanthe-2014-03-28.mp3") << "Episode 08";
    // Episode09's file name ends in a doubled extension, and the expected string keeps it.
    QTest::newRow("Episode09") << descriptionOf<Episode09>() << "Episode 09 - Dravimo.com" << kEpisodeCredit << darkBlue << fixed << orvanthe("9-Orvanthe-2014-04-04.mp3.mp3") << "Episode 09";
    QTest::newRow("Episode10") << descriptionOf<Episode10>() << "Episode 10 - Dravimo.com" << kEpisodeCredit << darkBlue << fixed << orvanthe("10-Orvanthe-2014-04-11.mp3") << "Episode 10";
    QTest::newRow("Episode11") << descriptionOf<Episode11>() << "Episode 11 - Dravimo.com" << kEpisodeCredit << darkBlue << fixed << orvanthe("11-Orvanthe-2014-04-18.mp3") << "Episode 11";
    QTest::newRow("Episode12") << descriptionOf<Episode12>() << "Interview With Kelvaro - Dravimo.com" << kInterviewCredit << darkBlue << fixed << orvanthe("Interview-Orvanthe-2014-04-25.mp3") << "Interview";
}

void WindowTablesTest::episodeWindowsCarryTheirOwnRow()
{
    QFETCH(FormDescription, description);
    QFETCH(QString, caption);
    QFETCH(QString, credit);
    QFETCH(uint, creditColor);
    QFETCH(int, border);
    QFETCH(QString, mediaLocation);
    QFETCH(QString, buttonCaption);

    // The data tag doubles as the expected description name.
    QCOMPARE(description.name, QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(description.properties.caption, caption);
    QCOMPARE(int(description.properties.borderStyle), border);
    const Label& creditLine = control<Label>(description, QStringLiteral("Label2"));
    QCOMPARE(creditLine.caption, credit);
    QCOMPARE(creditLine.foreColor.value(), creditColor);

    // "Episode12".mid(7) gives 12, so the row is catalogue index 11 and the button is Command12.
    const int number = description.name.mid(7).toInt();
    const episodes::EpisodeRow& row = episodes::catalogue()[number - 1];
    QCOMPARE(row.mediaLocation, mediaLocation);
    // The test expects episodePlayerSettings to carry the location unchanged into URL.
    QCOMPARE(episodes::episodePlayerSettings(row.mediaLocation).URL, mediaLocation);

    // The menu button of the same number, which shows this class, carries the class's caption.
    const FormDescription menu = menu::Quorbel().description();
    QCOMPARE(control<CommandButton>(menu, QStringLiteral("Command%1").arg(number)).caption, buttonCaption);
}

void WindowTablesTest::episodeWindowsShareOneLayout()
{
    // Only Episode07's description is read in this test.
    const FormDescription layout = descriptionOf<episodes::Episode07>();
    const FormProperties& window = layout.properties;
    // 335 by 486 pixels, the same size the behaviour tests expect on each shown episode window.
    QCOMPARE(twipsToPixels(window.clientWidth, window.clientHeight), QSize(335, 486));
    QCOMPARE(window.maxButton, false);
    QCOMPARE(window.startUpPosition, StartUpPosition::CenterScreen);
    QCOMPARE(window.picture, QStringLiteral(":/assets/sunset_background.jpg"));
    QCOMPARE(window.icon, QStringLiteral(":/assets/music_note.ico"));

    QCOMPARE(control<Image>(layout, QStringLiteral("Image1")).rect.toPixels(), QRect(0, 0, 336, 336));
    // The player covers rows 336 to 428, and the icon at rows 384 to 431 overlaps it, so only the
    // icon's rows 429 to 431 lie outside the player.
    QCOMPARE(control<EmbeddedControl>(layout, QStringLiteral("WindowsMediaPlayer1")).rect.toPixels(), QRect(0, 336, 336, 93));
    QCOMPARE(control<EmbeddedControl>(layout, QStringLiteral("WindowsMediaPlayer1")).tabIndex, 0);
    QCOMPARE(control<Image>(layout, QStringLiteral("Image2")).rect.toPixels(), QRect(288, 384, 48, 48));
    const Label& credit = control<Label>(layout, QStringLiteral("Label2"));
    QCOMPARE(credit.rect.toPixels(), QRect(0, 432, 337, 41));
    // Only the credit label carries its own font; the version label has none, as checked below.
    QCOMPARE(credit.font->face, QStringLiteral("MS Sans Serif"));
    QCOMPARE(credit.font->points, 8.25);
    QCOMPARE(credit.font->weight, 700);
    QCOMPARE(credit.alignment, Alignment::Center);
    QCOMPARE(credit.backStyle, BackStyle::Transparent);
    const Label& version = control<Label>(layout, QStringLiteral("Label1"));
    QCOMPARE(version.caption, QStringLiteral("Version 1.05"));
    QCOMPARE(version.rect.toPixels(), QRect(0, 472, 329, 25));
    QCOMPARE(version.foreColor.value(), 0x8000000Bu);
    QVERIFY(!version.font);
    QCOMPARE(version.alignment, Alignment::Center);
    QCOMPARE(version.backStyle, BackStyle::Transparent);
}

void WindowTablesTest::playerSettingsAreTheStoredRecord()
{
    // The fields checked below are compared with fixed values, independent of the location passed
    // in.
    const player::MediaPlayerSettings settings = episodes::episodePlayerSettings(QStringLiteral("https://example.invalid/a.mp3"));
    QCOMPARE(settings.rate, 1.0);
    QCOMPARE(settings.playCount, 1);
    QCOMPARE(settings.autoStart, true);
    QCOMPARE(settings.invokeURLs, false);
    QVERIFY(settings.baseURL.isEmpty());
    // 50 is also the volume the behaviour tests read from a fresh player.
    QCOMPARE(settings.volume, 50);
    QCOMPARE(settings.mute, false);
    QCOMPARE(settings.uiMode, QStringLiteral("mini"));
    QCOMPARE(settings.enableContextMenu, false);
    QCOMPARE(settings.enableErrorDialogs, false);
    QCOMPARE(settings._cx, 8890);
    QCOMPARE(settings._cy, 2461);
}

void WindowTablesTest::mainMenuButtonsAndTexts()
{
    const FormDescription menu = menu::Quorbel().description();
    QCOMPARE(menu.properties.caption, QStringLiteral("Marvelune Novel Book"));
    QCOMPARE(menu.properties.borderStyle, BorderStyle::FixedSingle);
    QCOMPARE(menu.properties.maxButton, false);
    QCOMPARE(twipsToPixels(menu.properties.clientWidth, menu.properties.clientHeight), QSize(335, 501));
    // A custom pointer for the window, using the icon named on the next line.
    QCOMPARE(menu.properties.mousePointer, MousePointer::Custom);
    QCOMPARE(menu.properties.mouseIcon, QStringLiteral(":/assets/arrow_pointer.ico"));

    const Label& heading = control<Label>(menu, QStringLiteral("Label1"));
    QCOMPARE(heading.caption, QStringLiteral("Listen Marvelune Novel Online"));
    QCOMPARE(heading.toolTipText, QStringLiteral("Click here to read more about Marvelune Online on Dravimo.com blog."));
    QCOMPARE(heading.font->face, QStringLiteral("Tekton Pro Ext"));
    QCOMPARE(heading.foreColor.value(), 0x0000FFFFu);
    const Label& blurb = control<Label>(menu, QStringLiteral("Label4"));
    QCOMPARE(blurb.caption, QStringLiteral("Marvelune is a romantic Nepali novel written by Kelvaro. The novel shows the collage life love "
                                           "stories between the two normal students of Kathmandu."));
    QCOMPARE(control<Label>(menu, QStringLiteral("Label2")).caption, QStringLiteral("Click on the episode to play online."));
    QCOMPARE(control<Label>(menu, QStringLiteral("Label2")).foreColor.value(), 0x000000FFu);
    const Image& banner = control<Image>(menu, QStringLiteral("Image1"));
    // The banner starts 200 pixels left of the client area and is 790 wide, so the 335-wide window
    // shows only its columns 200 to 534.
    QCOMPARE(banner.rect.toPixels(), QRect(-200, 464, 790, 40));
    QCOMPARE(banner.toolTipText, QStringLiteral("Clicking here takes you to www.Dravimo.com homepage."));

    // Two columns of six, tab order 2 to 13 down the rows.
    for (int number = 1; number <= 12; ++number) {
        const CommandButton& button = control<CommandButton>(menu, QStringLiteral("Command%1").arg(number));
        const int row = (number - 1) / 2;
        // Row 0 sits at 168, and later rows step by 48 from 224. For example, Command7 is row 3,
        // with top 224 + 2*48 = 320. Odd numbers take x 0 and even ones x 200.
        const int expectedTop = row == 0 ? 168 : 224 + (row - 1) * 48;
        QCOMPARE(button.rect.toPixels(), QRect(number % 2 ? 0 : 200, expectedTop, 134, 33));
        // Tab indices 2 to 13 follow button numbers 1 to 12.
        QCOMPARE(button.tabIndex, number + 1);
        QCOMPARE(button.toolTipText, QStringLiteral("Click here to listen or download this episode of Marvelune Novel."));
        // Only Command1 keeps the default pointer and carries index 0; the rest use the custom
        // pointer and have no index.
        QCOMPARE(button.mousePointer, number == 1 ? MousePointer::Default : MousePointer::Custom);
        QCOMPARE(button.index, number == 1 ? std::optional<short>(0) : std::nullopt);
        QCOMPARE(button.font->face, QStringLiteral("Trebuchet MS"));
        QCOMPARE(button.font->points, 12.0);
    }
}

void WindowTablesTest::splashWindow()
{
    const FormDescription splash = app::MarveluneSplash().description();
    QCOMPARE(splash.properties.borderStyle, BorderStyle::None);
    QCOMPARE(splash.properties.showInTaskbar, false);
    QCOMPARE(splash.properties.startUpPosition, StartUpPosition::CenterScreen);
    // 784 by 42 pixels, the size the behaviour tests check on the shown splash.
    QCOMPARE(twipsToPixels(splash.properties.clientWidth, splash.properties.clientHeight), QSize(784, 42));
    QCOMPARE(splash.properties.icon, QStringLiteral(":/assets/book_icon.ico"));
    QCOMPARE(control<PictureBox>(splash, QStringLiteral("Picture1")).rect.toPixels(), QRect(0, 0, 785, 41));
    const Timer& timer = control<Timer>(splash, QStringLiteral("Timer1"));
    // A 500 ms timer inside Picture1; the behaviour tests expect the menu to appear after it
    // fires.
    QCOMPARE(timer.interval, 500);
    QCOMPARE(timer.container, QStringLiteral("Picture1"));
}

QTEST_MAIN(WindowTablesTest)
#include "test_window_tables.moc"
