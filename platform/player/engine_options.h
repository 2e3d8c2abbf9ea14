#pragma once

#include <QByteArray>

#include <vector>

namespace player {

struct MediaPlayerSettings;

struct EngineOption {
    QByteArray name;
    QByteArray value;
};

// Everything the engine is told before it starts, in order: the fixed options that keep it to the
// one URL and to sound, then the stored settings that mean something for an audio stream.
std::vector<EngineOption> engineOptions(const MediaPlayerSettings& settings);

// How the player names itself to the file host: the program's name and version.
QByteArray userAgent();

} // namespace player
