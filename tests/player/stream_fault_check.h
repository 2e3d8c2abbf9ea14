#pragma once

#include "tests/support/local_http_server.h"

#include <QMetaType>

// How a stream from a local server must end up in the player.
enum class Outcome { Fails, KeepsWaiting, Buffers, Plays, PlaysThrough };

// Where the player's URL points.
enum class Server { Plain, UntrustedTls, Nobody };

// In a route's body or location, "{inner}" stands for the URL of other playable media on the same
// server and "{localfile}" for a file:// URL of an MP3 on this machine.
struct StreamCase {
    Server server = Server::Plain;
    testsupport::Route route{};
    Outcome outcome = Outcome::Fails;
    // What the player says failed, where the outcome is a failure.
    QString cause{};
};

Q_DECLARE_METATYPE(StreamCase)

inline constexpr double kToneSeconds = 3.0;

// Plays the case in a fresh player against a fresh server and checks what holds for every stream:
// the status the outcome calls for, no dialog, a UI thread never held up on the network,
// a peak of memory no more than 64 MiB above where the player started whatever the stream holds
// (where resident figures tell, so not under AddressSanitizer),
// destruction at once, nothing fetched that a failing stream points to, an untrusted certificate
// refused before any request, a dropped stream resumed where it broke.
void checkStream(const StreamCase& streamCase);
