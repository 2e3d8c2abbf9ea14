#pragma once

#include "platform/toolkit/form_description.h"

#include <QString>

namespace player {
struct MediaPlayerSettings;
}

namespace episodes {

// The one layout all twelve episode windows share, completed with the catalogue row of episode number n.
toolkit::FormDescription episodeLayout(int number);

// The settings every episode window hands its player; only the address differs between windows.
// The player's tests and benchmark use them too, so that they exercise the player as the windows do.
player::MediaPlayerSettings episodePlayerSettings(const QString& mediaLocation);

// Tests point every new player at a local server (scheme, host and port) in place of the file host;
// the stored addresses stay as they are and the program itself never calls this.
void redirectFileHostForTesting(const QString& origin);

} // namespace episodes
