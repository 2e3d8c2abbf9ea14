/*
 * Holds the fixed table of twelve episode window classes, built once on first use. Each row has a
 * caption prefix, a credit text kind, a credit colour, a border style and an MP3 address. Window
 * class names, window captions and credit captions are derived from a row or an episode number.
 * Addresses join the product's file host with a folder and a file name. The first four use a
 * percent-encoded name built around the publisher's lower-case domain; the rest use literal names
 * in a second folder.
 */
#include "episodes/episode_catalogue.h"

#include "product/product_info.h"

namespace episodes {

namespace {

// Only row 3 uses kNavyBlue for its credit. Only rows 4 and 5 are sizable.
constexpr toolkit::OleColor kDarkBlue = 0x00400000;
constexpr toolkit::OleColor kNavyBlue = 0x00800000;
constexpr auto kFixedSingle = toolkit::BorderStyle::FixedSingle;
constexpr auto kSizable = toolkit::BorderStyle::Sizable;

// Where an episode's MP3 lies on the file host. The addresses are stored as written here, escapes and
// all, and nothing touches them afterwards.
QString mediaLocation(const QString& folder, const QString& fileName)
{
    // No escaping is applied here, so fileName must already be a valid URL path segment.
    return QStringLiteral("https://") + QLatin1String(product::kEpisodeFileHost) + QStringLiteral("/download/") + folder
        + QLatin1Char('/') + fileName;
}

// Episodes 1 to 4 carry a percent-encoded name that embeds the publisher's domain in lower case.
QString novel(const char* twoDigitNumber)
{
    // twoDigitNumber is inserted verbatim, so callers supply the leading zero themselves, as in
    // "03".
    return mediaLocation(QStringLiteral("MarveluneNovel"), QStringLiteral("Marvelune%20%28Novel%29%20-%20Episode%20")
                             + QLatin1String(twoDigitNumber) + QStringLiteral("%20%28")
                             + product::publisherWebDomainLowerCase() + QStringLiteral("%29.mp3"));
}

QString orvanthe(const char* fileName)
{
    return mediaLocation(QStringLiteral("KelvaroMarvelune"), QLatin1String(fileName));
}

// Row order must follow episode numbers because catalogue() row n - 1 belongs to episode n. A
// shorter brace list would still compile and leave default rows at the end.
std::array<EpisodeRow, kEpisodeCount> makeCatalogue()
{
    using enum CreditText;
    return {{
        {"Episode 01 -", Episode, kDarkBlue, kFixedSingle, novel("01")},
        {"Episode 02 -", Episode, kDarkBlue, kFixedSingle, novel("02")},
        {"Episode 03 -", Episode, kNavyBlue, kFixedSingle, novel("03")},
        {"Episode 04 -", Episode, kDarkBlue, kSizable, novel("04")},
        {"Episode 05 -", Episode, kDarkBlue, kSizable, orvanthe("Kelvaro-Marvelune-5-Orvanthe-2014-03-07.mp3")},
        {"Episode 06 -", Episode, kDarkBlue, kFixedSingle, orvanthe("Kelvaro-Marvelune-6-Orvanthe-2014-03-14.mp3")},
        {"Episode 07 -", Episode, kDarkBlue, kFixedSingle, orvanthe("Kelvaro-Marvelune-7-Orvanthe-2014-03-21.mp3")},
        {"Episode 08 -", Episode, kDarkBlue, kFixedSingle, orvanthe("Kelvaro-Marvelune-8-Orvanthe-2014-03-28.mp3")},
        {"Episode 09 -", Episode, kDarkBlue, kFixedSingle, orvanthe("Kelvaro-Marvelune-9-Orvanthe-2014-04-04.mp3.mp3")},
        {"Episode 10 -", Episode, kDarkBlue, kFixedSingle, orvanthe("Kelvaro-Marvelune-10-Orvanthe-2014-04-11.mp3")},
        {"Episode 11 -", Episode, kDarkBlue, kFixedSingle, orvanthe("Kelvaro-Marvelune-11-Orvanthe-2014-04-18.mp3")},
        {"Interview With Kelvaro -", Interview, kDarkBlue, kFixedSingle, orvanthe("Kelvaro-Marvelune-Interview-Orvanthe-2014-04-25.mp3")},
    }};
}

} // namespace

const std::array<EpisodeRow, kEpisodeCount>& catalogue()
{
    // Built on the first call; every later call returns the same array.
    static const std::array<EpisodeRow, kEpisodeCount> rows = makeCatalogue();
    return rows;
}

QString windowClassName(int number)
{
    // The field width of 2 is a minimum: 7 gives "Episode07", 12 gives "Episode12", and 123 would
    // give "Episode123".
    return QStringLiteral("Episode%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString windowCaption(const EpisodeRow& row)
{
    // The prefix already ends with "-", so the result is the prefix, a space and then the
    // publisher's web domain.
    return row.captionPrefix + QLatin1Char(' ') + QLatin1String(product::kPublisherWebDomain);
}

QString creditCaption(CreditText text)
{
    // The tail names the publisher's host, whereas window captions use the domain.
    const QString tail = QStringLiteral("avilable to download in mp3 format at ") + product::publisherWebHost()
        + QStringLiteral(" for free.");
    switch (text) {
    case CreditText::Episode:
        return QStringLiteral("This episode of Marvelune - A Romantic Nepali Novel narrated by Fennimor is now ") + tail;
    case CreditText::Interview:
        return QStringLiteral("This interview with Kelvaro, the author of  \"Marvelune \" Novel is now ") + tail;
    }
    // Reached only if text holds a value outside the two enumerators.
    return {};
}

} // namespace episodes
