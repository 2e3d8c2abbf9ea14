#pragma once

class QImage;

namespace imagegenerator {

// Each picture of the program, drawn at its final pixel size.
QImage paintBanner();
QImage paintBookPhoto();
QImage paintSunsetBackground();
QImage paintCover();

// Icons are drawn afresh at every size rather than scaled, so that small
// sizes stay crisp.
QImage paintBookIcon(int size);
QImage paintArrowPointer(int size);
QImage paintMusicNote(int size);
QImage paintReloadIcon(int size);

} // namespace imagegenerator
