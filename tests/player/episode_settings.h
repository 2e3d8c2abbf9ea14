#pragma once

#include "episodes/episode_layout.h"
#include "platform/player/media_player_settings.h"

#include <QByteArray>

// The settings an episode window hands its player, with a test server's URL in place of the episode's.
inline player::MediaPlayerSettings episodeSettings(const QByteArray& url)
{
    return episodes::episodePlayerSettings(QString::fromLatin1(url));
}
