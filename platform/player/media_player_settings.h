#pragma once

#include <QString>

#include <cstdint>

namespace player {

// The control's complete stored settings, in their stored order. The member values are the
// control's published defaults; an embedding window sets every value from its own table
// (episodes::episodePlayerSettings for the episode windows).
//
// The control reads the settings marked "read". The others are stored only, so that the record stays
// complete; what they would ask for is fixed in the player instead:
// - invokeURLs, baseURL: the engine's fixed options open its URL and nothing the stream names;
// - defaultFrame, currentMarker, stretchToFit, windowlessVideo, fullScreen, the SAMI and captioning
//   fields: the engine plays sound only (its fixed options turn video off), with no frames, markers
//   or captions to show;
// - enableErrorDialogs: the control shows no dialog at all; a stream that fails shows in the
//   transport controls' status line.
struct MediaPlayerSettings {
    QString URL; // read
    double rate = 1.0; // read
    int32_t balance = 0; // read
    double currentPosition = 0.0; // read
    QString defaultFrame;
    int32_t playCount = 1; // read
    bool autoStart = true; // read
    int32_t currentMarker = 0;
    bool invokeURLs = true;
    QString baseURL;
    int32_t volume = 50; // read
    bool mute = false; // read
    QString uiMode = QStringLiteral("full"); // read
    bool stretchToFit = false;
    bool windowlessVideo = false;
    bool enabled = true; // read
    bool enableContextMenu = true; // read
    bool fullScreen = false;
    QString SAMIStyle;
    QString SAMILang;
    QString SAMIFilename;
    QString captioningID;
    bool enableErrorDialogs = false;
    // The control's rectangle in 0.01 mm: 336 x 93 pixels at 96 dots per inch.
    int32_t _cx = 8890; // read
    int32_t _cy = 2461; // read
};

} // namespace player
