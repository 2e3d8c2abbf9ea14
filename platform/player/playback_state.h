#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

namespace player {

// EngineUnavailable: the media engine could not be loaded, so nothing can play.
enum class PlaybackStatus { Idle, Connecting, Buffering, Playing, Paused, Stopped, Finished, Failed, EngineUnavailable };

// What the control shows and what an embedding window may read; plain values only.
struct PlaybackState {
    PlaybackStatus status = PlaybackStatus::Idle;
    double position = 0.0;              // seconds from the start of the stream
    std::optional<double> duration;     // seconds, once the stream tells
    int bufferingPercent = 0;           // while status is Buffering
    int volume = 0;                     // 0 to 100, the engine's own (not the system mixer's)
    bool muted = false;
    bool seekable = false;
    QString errorText;                  // what failed, while status is Failed or EngineUnavailable

    bool operator==(const PlaybackState&) const = default;
};

} // namespace player

Q_DECLARE_METATYPE(player::PlaybackState)
