#pragma once

#include <QByteArray>

namespace testsupport {

// A real MP3 made with LAME: a sine tone of the given length at a constant bit rate, mono.
QByteArray makeToneMp3(double seconds, int bitrateKbps = 64, int sampleRate = 44100, double frequency = 440.0);

} // namespace testsupport
