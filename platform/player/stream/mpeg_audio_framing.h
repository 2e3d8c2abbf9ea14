#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace player::stream {

inline constexpr std::size_t kId3v2HeaderBytes = 10;

// The whole length of the ID3v2 tag that starts with this header (header, body and any footer),
// or nothing when the bytes do not start a tag.
std::optional<int64_t> id3v2TagLength(std::span<const uint8_t, kId3v2HeaderBytes> header);

// The length of the MPEG audio frame (layer I, II or III) whose four-byte header this is, or nothing
// when it is no valid header. Free-format frames, whose length no header tells, count as none.
std::optional<int> mpegAudioFrameLength(uint32_t header);

// Walks MPEG audio the way FFmpeg's parser does (find a frame header, step over the frame, look
// again) and ends the stream once more than a bound of bytes has gone by without a frame: the
// parser keeps every byte in which it finds none, however many there are.
class MpegFrameGuard {
public:
    explicit MpegFrameGuard(int64_t longestRunWithoutFrame);

    // The next bytes of the stream, in order; returns how many of them may go on.
    std::size_t pass(std::span<const uint8_t> bytes);
    // The next bytes come from elsewhere in the stream: frame boundaries are looked for afresh.
    void restart();

    bool exhausted() const { return m_exhausted; }
    // Frames followed one another unbroken, as they do in audio and hardly ever by chance.
    bool heardAudio() const { return m_heardAudio; }

private:
    int64_t m_longestRun;
    uint32_t m_recent = 0;
    int64_t m_run = 0;
    int64_t m_frameRest = 0;
    bool m_atFrameEnd = false;
    int m_unbrokenFrames = 0;
    bool m_heardAudio = false;
    bool m_exhausted = false;
};

} // namespace player::stream
