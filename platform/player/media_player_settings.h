#pragma once

#include <QString>

#include <cstdint>

namespace player {

// The control's complete stored settings, in their stored order. The member values are the
// control's published defaults; an embedding window sets every value from its own table.
struct MediaPlayerSettings {
    QString URL;
    double rate = 1.0;
    int32_t balance = 0;
    double currentPosition = 0.0;
    QString defaultFrame;
    int32_t playCount = 1;
    bool autoStart = true;
    int32_t currentMarker = 0;
    bool invokeURLs = true;
    QString baseURL;
    int32_t volume = 50;
    bool mute = false;
    QString uiMode = QStringLiteral("full");
    bool stretchToFit = false;
    bool windowlessVideo = false;
    bool enabled = true;
    bool enableContextMenu = true;
    bool fullScreen = false;
    QString SAMIStyle;
    QString SAMILang;
    QString SAMIFilename;
    QString captioningID;
    bool enableErrorDialogs = false;
    // The control's rectangle in 0.01 mm: 336 x 93 pixels at 96 dots per inch.
    int32_t _cx = 8890;
    int32_t _cy = 2461;
};

} // namespace player
