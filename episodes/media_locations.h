#pragma once

#include <QString>

namespace episodes {

// Where each episode's MP3 lies on the file host; addresses are stored, never touched after this.
QString mediaLocation(const QString& folder, const QString& fileName);

// Episodes 1 to 4 carry a percent-encoded name that embeds the publisher's domain in lower case.
QString novelEpisodeFileName(const QString& twoDigitNumber);

} // namespace episodes
