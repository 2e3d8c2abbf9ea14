#pragma once

#include <QMetaType>
#include <QString>

#include <cmath>
#include <optional>

namespace player {

// No stream that a listener is given lasts a week. A longer length, or a later position, is no
// measure but a guess from a byte count (a server may announce terabytes), and is not known.
inline constexpr double kLongestRealSeconds = 7 * 24 * 3600.0;

inline bool isRealTime(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0.0 && seconds <= kLongestRealSeconds;
}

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
