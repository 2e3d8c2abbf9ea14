#pragma once

#include "platform/player/playback_state.h"

#include <QtGlobal>

#include <functional>

namespace player {

struct MediaPlayerSettings;

// What the player control asks of a media engine. The engine that plays lives in a module of its
// own, loaded at run time, so this is all that the program and the module share of each other:
// plain virtual calls and plain values, no Qt meta-objects. Called on the UI thread only; the
// engine reports each new state on the UI thread too.
class PlaybackEngine {
public:
    using StateListener = std::function<void(const PlaybackState& state)>;

    virtual ~PlaybackEngine() = default;

    virtual const PlaybackState& state() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void seek(double seconds) = 0;
    virtual void setVolume(int volume) = 0;
    virtual void setMuted(bool muted) = 0;
};

// The program's one place for engines' final teardowns (BackgroundTeardown), handed to the module
// so that the program can release and wait for every engine before it exits.
struct TeardownService {
    quint64 (*enrol)(std::function<void()> releaseAtExit);
    void (*withdraw)(quint64 id);
    void (*start)(std::function<void()> teardown);
};

// The module's one export: an engine for the settings, owned by the caller, that tells the
// listener of every new state.
using CreatePlaybackEngine = PlaybackEngine* (*)(const MediaPlayerSettings& settings,
                                                 PlaybackEngine::StateListener listener,
                                                 const TeardownService& teardown);
inline constexpr char kCreatePlaybackEngineSymbol[] = "marvelune_create_playback_engine";

} // namespace player
