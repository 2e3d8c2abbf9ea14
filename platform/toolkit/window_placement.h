#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace toolkit {

// Where the top-left corner of a window's frame goes so that the whole window, frame included, is
// centred on the screen's available area. A window larger than the area keeps its top-left corner,
// and so its title bar, on the area.
QPoint centredFramePosition(QSize frameSize, const QRect& available);

} // namespace toolkit
