/*
 * Centres a window frame on a screen's available area.
 */
#include "platform/toolkit/window_placement.h"

#include <algorithm>

namespace toolkit {

QPoint centredFramePosition(QSize frameSize, const QRect& available)
{
    const int left = available.left() + (available.width() - frameSize.width()) / 2;
    const int top = available.top() + (available.height() - frameSize.height()) / 2;
    // Area left 0 and width 600, frame 800 wide: left is -100, clamped to 0.
    return {std::max(left, available.left()), std::max(top, available.top())};
}

} // namespace toolkit
