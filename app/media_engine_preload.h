#pragma once

namespace app {

// Starts loading the media engine as soon as the first window, the splash, is on screen: nothing of
// it is needed before an episode window opens, and it loads off the UI thread meanwhile. For
// qAddPreRoutine, so that it is in place before the first window shows.
void preloadMediaEngineOnceOnScreen();

} // namespace app
