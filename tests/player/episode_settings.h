#pragma once

#include "player/media_player_settings.h"

#include <QByteArray>

// The settings an episode window hands its player, with a test server's URL in place of the episode's.
inline player::MediaPlayerSettings episodeSettings(const QByteArray& url)
{
    player::MediaPlayerSettings settings;
    settings.URL = QString::fromLatin1(url);
    settings.rate = 1;
    settings.balance = 0;
    settings.currentPosition = 0;
    settings.playCount = 1;
    settings.autoStart = true;
    settings.currentMarker = 0;
    settings.invokeURLs = false;
    settings.volume = 50;
    settings.mute = false;
    settings.uiMode = QStringLiteral("mini");
    settings.stretchToFit = false;
    settings.windowlessVideo = false;
    settings.enabled = true;
    settings.enableContextMenu = false;
    settings.fullScreen = false;
    settings.enableErrorDialogs = false;
    settings._cx = 8890;
    settings._cy = 2461;
    return settings;
}
