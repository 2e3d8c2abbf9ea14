/*
 * Builds episode MP3 download addresses on the file host and the novel episodes' percent-encoded
 * file names.
 */
#include "media_locations.h"

#include "product/product_info.h"

namespace episodes {

QString mediaLocation(const QString& folder, const QString& fileName)
{
    return QStringLiteral("https://") + QLatin1String(product::kEpisodeFileHost) + QStringLiteral("/download/") + folder
        + QLatin1Char('/') + fileName;
}

QString novelEpisodeFileName(const QString& twoDigitNumber)
{
    return QStringLiteral("Marvelune%20%28Novel%29%20-%20Episode%20") + twoDigitNumber + QStringLiteral("%20%28")
        + product::publisherWebDomainLowerCase() + QStringLiteral("%29.mp3");
}

} // namespace episodes
