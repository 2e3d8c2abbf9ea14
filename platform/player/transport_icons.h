#pragma once

#include <QIcon>

class QColor;

namespace player {

enum class TransportIcon { Play, Pause, Stop, Speaker, SpeakerMuted };

// Drawn rather than taken from the desktop theme, so the player looks the same everywhere.
// Drawn once per icon and colour: the transport swaps icons on every state it shows.
QIcon transportIcon(TransportIcon which, const QColor& color);

} // namespace player
