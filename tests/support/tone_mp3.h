#pragma once

#include <QByteArray>

namespace testsupport {

// A real MP3 made with LAME: a sine tone of the given length at a constant bit rate, mono.
QByteArray makeToneMp3(double seconds, int bitrateKbps = 64, int sampleRate = 44100, double frequency = 440.0);

// The head of an ID3v2.3 tag that holds one cover picture of the given size: the tag and frame
// headers and the picture's fields, without the picture's bytes, which follow it in the stream.
QByteArray id3PictureTagHead(qint64 pictureBytes);

} // namespace testsupport
