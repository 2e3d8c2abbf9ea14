#pragma once

#include "toolkit/form_description.h"

#include <QString>

namespace player {
struct MediaPlayerSettings;
}

namespace episodes {

struct EpisodeRow;

// The one layout all twelve episode windows share, completed with one catalogue row.
toolkit::FormDescription episodeLayout(const EpisodeRow& row);

// The settings every episode window hands its player; only the address differs between windows.
player::MediaPlayerSettings episodePlayerSettings(const QString& mediaLocation);

} // namespace episodes
