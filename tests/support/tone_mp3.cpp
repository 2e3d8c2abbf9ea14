/*
 * Builds test audio. makeToneMp3 encodes a mono sine tone with LAME at a constant bit rate into a
 * single buffer. id3PictureTagHead writes the bytes that open an ID3v2.3 tag holding one APIC
 * frame. Both throw on input they cannot handle rather than return partial data.
 */
#include "tests/support/tone_mp3.h"

#include <lame/lame.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace testsupport {

QByteArray makeToneMp3(double seconds, int bitrateKbps, int sampleRate, double frequency)
{
    // lame_close runs on every return and on each throw below.
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> encoder(lame_init(), &lame_close);
    if (!encoder)
        throw std::runtime_error("lame_init failed");
    lame_set_num_channels(encoder.get(), 1);
    lame_set_mode(encoder.get(), MONO);
    lame_set_in_samplerate(encoder.get(), sampleRate);
    lame_set_out_samplerate(encoder.get(), sampleRate);
    lame_set_brate(encoder.get(), bitrateKbps);
    lame_set_VBR(encoder.get(), vbr_off);
    // The tag frame would have to be written back at the front; a plain CBR stream needs none.
    lame_set_bWriteVbrTag(encoder.get(), 0);
    lame_set_quality(encoder.get(), 7);
    if (lame_init_params(encoder.get()) < 0)
        throw std::runtime_error("lame rejected the tone's parameters");

    // Truncated to whole samples: 1 s at 44100 Hz gives 44100.
    const auto sampleCount = static_cast<int>(seconds * sampleRate);
    std::vector<short> samples(static_cast<std::size_t>(sampleCount));
    for (int i = 0; i < sampleCount; ++i)
        samples[i] = static_cast<short>(8000.0 * std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate));

    // 1.25 times the sample count plus 7200 bytes is LAME's worst case for one encode call: 62325
    // bytes for 44100 samples. The flush writes into whatever is left of the same buffer.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(sampleCount + sampleCount / 4 + 7200));
    // nullptr stands for the right channel, as the stream is mono.
    const int encoded = lame_encode_buffer(encoder.get(), samples.data(), nullptr, sampleCount, buffer.data(),
                                           static_cast<int>(buffer.size()));
    if (encoded < 0)
        throw std::runtime_error("lame could not encode the tone: error " + std::to_string(encoded));
    const int flushed = lame_encode_flush(encoder.get(), buffer.data() + encoded, static_cast<int>(buffer.size()) - encoded);
    if (flushed < 0)
        throw std::runtime_error("lame could not finish the tone: error " + std::to_string(flushed));
    // Only the bytes that encode and flush wrote are kept.
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), encoded + flushed);
}

QByteArray id3PictureTagHead(qint64 pictureBytes)
{
    // Text encoding, MIME type, picture type "front cover", empty description.
    const QByteArray fields = QByteArray("\x00image/jpeg\x00\x03\x00", 14);
    // A 1000-byte picture gives a frame body of 1014 bytes and a tag size of 1024; the size counts
    // the 10-byte frame header but not the tag's own header.
    const qint64 frameSize = fields.size() + pictureBytes;
    const qint64 tagSize = 10 + frameSize;
    // The tag's own size is stored in four seven-bit bytes.
    if (tagSize >= (qint64(1) << 28))
        throw std::invalid_argument("an ID3v2 tag holds less than 256 MiB");
    QByteArray head("ID3\x03\x00\x00", 6);
    // Synchsafe: 1024 is written as 00 00 08 00, with the top bit of each byte clear.
    for (int shift = 21; shift >= 0; shift -= 7)
        head.append(static_cast<char>((tagSize >> shift) & 0x7F));
    head.append("APIC");
    // The frame size is a plain big-endian 32-bit number: 1014 is 00 00 03 F6.
    for (int shift = 24; shift >= 0; shift -= 8)
        head.append(static_cast<char>((frameSize >> shift) & 0xFF));
    // Two zero bytes of frame flags.
    head.append(QByteArray(2, '\0'));
    return head + fields;
}

} // namespace testsupport
