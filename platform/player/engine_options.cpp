#include "platform/player/engine_options.h"

#include "platform/player/media_player_settings.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace player {

namespace {

struct FixedOption {
    const char* name;
    const char* value;
};

constexpr std::array kFixedOptions{
    // The player loads its one URL and nothing else: no configuration, scripts, profiles, key
    // bindings, on-screen controller, watch-later state or files found beside the stream.
    FixedOption{"config", "no"},
    FixedOption{"load-scripts", "no"},
    FixedOption{"load-stats-overlay", "no"},
    FixedOption{"load-osd-console", "no"},
    FixedOption{"load-auto-profiles", "no"},
    FixedOption{"osc", "no"},
    FixedOption{"input-default-bindings", "no"},
    FixedOption{"input-builtin-bindings", "no"},
    FixedOption{"input-vo-keyboard", "no"},
    FixedOption{"resume-playback", "no"},
    FixedOption{"save-position-on-quit", "no"},
    FixedOption{"sub-auto", "no"},
    FixedOption{"audio-file-auto", "no"},
    FixedOption{"cover-art-auto", "no"},
    // A URL that fails would otherwise be handed to a downloader process.
    FixedOption{"ytdl", "no"},
    // Nothing the stream refers to is opened: no playlist, EDL, reference or nested URL.
    FixedOption{"access-references", "no"},
    FixedOption{"load-unsafe-playlists", "no"},
    FixedOption{"demuxer", "lavf"},
    // Every episode is an MP3, and the stream reader lets through MPEG audio alone.
    FixedOption{"demuxer-lavf-o", "format_whitelist=[mp3]"},
    // Sound only: an MP3's cover art would otherwise open a video window.
    FixedOption{"vid", "no"},
    FixedOption{"audio-display", "no"},
    // The desktop's own sound servers and nothing else: the wrapper outputs further down libmpv's
    // list (SDL, OpenAL, JACK) start global state that players opening at once trample on.
    FixedOption{"ao", "pipewire,pulse,alsa"},
    // A machine without a sound device plays into nothing rather than failing.
    FixedOption{"audio-fallback-to-null", "yes"},
    // Twelve windows may play at once: each player's cache is bounded. 8 MiB holds several minutes of
    // a spoken-word MP3, plenty to ride out a stall, and keeps twelve windows well within memory.
    FixedOption{"cache", "yes"},
    FixedOption{"demuxer-max-bytes", "8MiB"},
    FixedOption{"demuxer-max-back-bytes", "4MiB"},
    FixedOption{"cache-pause-initial", "no"},
    FixedOption{"keep-open", "no"},
    FixedOption{"idle", "yes"},
};

QByteArray flag(bool on)
{
    return on ? QByteArrayLiteral("yes") : QByteArrayLiteral("no");
}

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 12);
}

} // namespace

std::vector<EngineOption> engineOptions(const MediaPlayerSettings& settings)
{
    std::vector<EngineOption> options;
    for (const FixedOption& option : kFixedOptions)
        options.push_back({option.name, option.value});

    options.push_back({"audio-client-name", QCoreApplication::applicationName().toUtf8()});

    // The engine's own volume, not the desktop mixer's (that would be ao-volume).
    options.push_back({"volume", QByteArray::number(std::clamp(settings.volume, 0, 100))});
    options.push_back({"mute", flag(settings.mute)});
    options.push_back({"speed", number(std::clamp(settings.rate, 0.01, 100.0))});
    // A play count of n plays the stream once and repeats it n - 1 times.
    options.push_back({"loop-file", settings.playCount > 1 ? QByteArray::number(settings.playCount - 1)
                                                           : QByteArrayLiteral("no")});
    if (settings.currentPosition > 0.0)
        options.push_back({"start", number(settings.currentPosition)});
    if (settings.balance != 0) {
        const double balance = std::clamp(settings.balance, -100, 100) / 100.0;
        options.push_back({"af", "lavfi=[stereotools=balance_out=" + number(balance) + ']'});
    }
    return options;
}

QByteArray userAgent()
{
    const QByteArray program = QCoreApplication::applicationName().toUtf8();
    const QByteArray version = QCoreApplication::applicationVersion().toUtf8();
    return version.isEmpty() ? program : program + '/' + version;
}

} // namespace player
