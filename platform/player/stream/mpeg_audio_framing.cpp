#include "platform/player/stream/mpeg_audio_framing.h"

#include <algorithm>
#include <array>

namespace player::stream {

namespace {

constexpr int kUnbrokenFramesForAudio = 3;
constexpr uint8_t kId3v2FooterFlag = 0x10;

enum Version { Mpeg25, Reserved, Mpeg2, Mpeg1 };
enum Layer { NoLayer, Layer3, Layer2, Layer1 };

// Kilobits per second by bitrate index 1 to 14.
using BitrateRow = std::array<int, 14>;
constexpr BitrateRow kMpeg1Layer1{32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};
constexpr BitrateRow kMpeg1Layer2{32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
constexpr BitrateRow kMpeg1Layer3{32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr BitrateRow kMpeg2Layer1{32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256};
constexpr BitrateRow kMpeg2Layer23{8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

constexpr std::array kMpeg1SampleRates{44100, 48000, 32000};

const BitrateRow& bitrates(int version, int layer)
{
    if (version == Mpeg1)
        return layer == Layer1 ? kMpeg1Layer1 : layer == Layer2 ? kMpeg1Layer2 : kMpeg1Layer3;
    return layer == Layer1 ? kMpeg2Layer1 : kMpeg2Layer23;
}

} // namespace

std::optional<int64_t> id3v2TagLength(std::span<const uint8_t, kId3v2HeaderBytes> header)
{
    if (header[0] != 'I' || header[1] != 'D' || header[2] != '3' || header[3] == 0xFF || header[4] == 0xFF)
        return std::nullopt;
    int64_t size = 0;
    for (std::size_t i = 6; i < kId3v2HeaderBytes; ++i) {
        // Seven bits per byte, so that the size never looks like a frame sync.
        if (header[i] & 0x80)
            return std::nullopt;
        size = (size << 7) | header[i];
    }
    const int64_t footer = (header[5] & kId3v2FooterFlag) ? static_cast<int64_t>(kId3v2HeaderBytes) : 0;
    return static_cast<int64_t>(kId3v2HeaderBytes) + size + footer;
}

std::optional<int> mpegAudioFrameLength(uint32_t header)
{
    const int version = (header >> 19) & 3;
    const int layer = (header >> 17) & 3;
    const int bitrateIndex = (header >> 12) & 15;
    const int sampleRateIndex = (header >> 10) & 3;
    const int padding = (header >> 9) & 1;
    if ((header & 0xFFE00000u) != 0xFFE00000u || version == Reserved || layer == NoLayer || bitrateIndex == 0
        || bitrateIndex == 15 || sampleRateIndex == 3)
        return std::nullopt;

    const int bitrate = bitrates(version, layer)[bitrateIndex - 1] * 1000;
    const int sampleRate = kMpeg1SampleRates[sampleRateIndex] >> (version == Mpeg1 ? 0 : version == Mpeg2 ? 1 : 2);
    if (layer == Layer1)
        return (12 * bitrate / sampleRate + padding) * 4;
    const int samplesPerByte = layer == Layer3 && version != Mpeg1 ? 72 : 144;
    return samplesPerByte * bitrate / sampleRate + padding;
}

MpegFrameGuard::MpegFrameGuard(int64_t longestRunWithoutFrame)
    : m_longestRun(longestRunWithoutFrame)
{
}

std::size_t MpegFrameGuard::pass(std::span<const uint8_t> bytes)
{
    if (m_exhausted)
        return 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (m_frameRest > 0) {
            const auto step = static_cast<std::size_t>(std::min<int64_t>(m_frameRest, bytes.size() - i));
            i += step;
            m_frameRest -= step;
            m_atFrameEnd = m_frameRest == 0;
            continue;
        }
        m_recent = (m_recent << 8) | bytes[i];
        ++m_run;
        if (m_run >= 4) {
            if (const auto length = mpegAudioFrameLength(m_recent)) {
                // A header that starts exactly where the last frame ended continues the audio.
                m_unbrokenFrames = m_run == 4 && m_atFrameEnd ? m_unbrokenFrames + 1 : 1;
                m_heardAudio = m_heardAudio || m_unbrokenFrames >= kUnbrokenFramesForAudio;
                m_frameRest = *length - 4;
                m_recent = 0;
                m_run = 0;
                m_atFrameEnd = false;
                ++i;
                continue;
            }
        }
        if (m_run > m_longestRun) {
            m_exhausted = true;
            return i;
        }
        ++i;
    }
    return bytes.size();
}

void MpegFrameGuard::restart()
{
    m_recent = 0;
    m_run = 0;
    m_frameRest = 0;
    m_atFrameEnd = false;
    m_unbrokenFrames = 0;
    m_exhausted = false;
}

} // namespace player::stream
