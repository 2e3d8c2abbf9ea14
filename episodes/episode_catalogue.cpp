#include "episode_catalogue.h"

#include "media_locations.h"
#include "product/product_info.h"

#include <algorithm>

namespace episodes {

namespace {

constexpr toolkit::OleColor kDarkBlue = 0x00400000;
constexpr toolkit::OleColor kNavyBlue = 0x00800000;
constexpr auto kFixedSingle = toolkit::BorderStyle::FixedSingle;
constexpr auto kSizable = toolkit::BorderStyle::Sizable;

QString novel(const char* number)
{
    return mediaLocation(QStringLiteral("MarveluneNovel"), novelEpisodeFileName(QLatin1String(number)));
}

QString orvanthe(const char* fileName)
{
    return mediaLocation(QStringLiteral("KelvaroMarvelune"), QLatin1String(fileName));
}

std::array<EpisodeRow, kEpisodeCount> makeCatalogue()
{
    using enum CreditText;
    return {{
        {"Episode01", "Command1", "Episode 01", "Episode 01 -", Episode, kDarkBlue, kFixedSingle, novel("01")},
        {"Episode02", "Command2", "Episode 02", "Episode 02 -", Episode, kDarkBlue, kFixedSingle, novel("02")},
        {"Episode03", "Command3", "Episode 03", "Episode 03 -", Episode, kNavyBlue, kFixedSingle, novel("03")},
        {"Episode04", "Command4", "Episode 04", "Episode 04 -", Episode, kDarkBlue, kSizable, novel("04")},
        {"Episode05", "Command5", "Episode 05", "Episode 05 -", Episode, kDarkBlue, kSizable,
         orvanthe("Kelvaro-Marvelune-5-Orvanthe-2014-03-07.mp3")},
        {"Episode06", "Command6", "Episode 06", "Episode 06 -", Episode, kDarkBlue, kFixedSingle,
         orvanthe("Kelvaro-Marvelune-6-Orvanthe-2014-03-14.mp3")},
        {"Episode07", "Command7", "Episode 07", "Episode 07 -", Episode, kDarkBlue, kFixedSingle,
         orvanthe("Kelvaro-Marvelune-7-Orvanthe-2014-03-21.mp3")},
        {"Episode08", "Command8", "Episode 08", "Episode 08 -", Episode, kDarkBlue, kFixedSingle,
         orvanthe("Kelvaro-Marvelune-8-Orvanthe-2014-03-28.mp3")},
        {"Episode09", "Command9", "Episode 09", "Episode 09 -", Episode, kDarkBlue, kFixedSingle,
         orvanthe("Kelvaro-Marvelune-9-Orvanthe-2014-04-04.mp3.mp3")},
        {"Episode10", "Command10", "Episode 10", "Episode 10 -", Episode, kDarkBlue, kFixedSingle,
         orvanthe("Kelvaro-Marvelune-10-Orvanthe-2014-04-11.mp3")},
        {"Episode11", "Command11", "Episode 11", "Episode 11 -", Episode, kDarkBlue, kFixedSingle,
         orvanthe("Kelvaro-Marvelune-11-Orvanthe-2014-04-18.mp3")},
        {"Episode12", "Command12", "Interview", "Interview With Kelvaro -", Interview, kDarkBlue, kFixedSingle,
         orvanthe("Kelvaro-Marvelune-Interview-Orvanthe-2014-04-25.mp3")},
    }};
}

} // namespace

const std::array<EpisodeRow, kEpisodeCount>& catalogue()
{
    static const std::array<EpisodeRow, kEpisodeCount> rows = makeCatalogue();
    return rows;
}

const EpisodeRow& catalogueRow(const QString& windowClass)
{
    const auto& rows = catalogue();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const EpisodeRow& r) { return r.windowClass == windowClass; });
    if (row == rows.end())
        qFatal("The episode catalogue has no row for window class %s", qPrintable(windowClass));
    return *row;
}

QString windowCaption(const EpisodeRow& row)
{
    return row.captionPrefix + QLatin1Char(' ') + QLatin1String(product::kPublisherWebDomain);
}

QString creditCaption(CreditText text)
{
    const QString tail = QStringLiteral("avilable to download in mp3 format at ") + product::publisherWebHost()
        + QStringLiteral(" for free.");
    switch (text) {
    case CreditText::Episode:
        return QStringLiteral("This episode of Marvelune - A Romantic Nepali Novel narrated by Fennimor is now ") + tail;
    case CreditText::Interview:
        return QStringLiteral("This interview with Kelvaro, the author of  \"Marvelune \" Novel is now ") + tail;
    }
    return {};
}

} // namespace episodes
