#include "tone_mp3.h"

#include <lame/lame.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace testsupport {

QByteArray makeToneMp3(double seconds, int bitrateKbps, int sampleRate, double frequency)
{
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

    const auto sampleCount = static_cast<int>(seconds * sampleRate);
    std::vector<short> samples(static_cast<std::size_t>(sampleCount));
    for (int i = 0; i < sampleCount; ++i)
        samples[i] = static_cast<short>(8000.0 * std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate));

    std::vector<unsigned char> buffer(static_cast<std::size_t>(sampleCount + sampleCount / 4 + 7200));
    const int encoded = lame_encode_buffer(encoder.get(), samples.data(), nullptr, sampleCount, buffer.data(),
                                           static_cast<int>(buffer.size()));
    if (encoded < 0)
        throw std::runtime_error("lame could not encode the tone: error " + std::to_string(encoded));
    const int flushed = lame_encode_flush(encoder.get(), buffer.data() + encoded, static_cast<int>(buffer.size()) - encoded);
    if (flushed < 0)
        throw std::runtime_error("lame could not finish the tone: error " + std::to_string(flushed));
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), encoded + flushed);
}

} // namespace testsupport
