#include "platform/toolkit/tool_tips.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

#include <cmath>
#include <utility>

namespace toolkit {

namespace {

constexpr int kGapPx = 2;

// The rows of the pointer's picture that draw something, on the screen, for the pointer at `globalPos`.
std::pair<int, int> drawnRows(const QCursor& pointer, const QPoint& globalPos)
{
    const QImage image = pointer.pixmap().toImage();
    int lastDrawnRow = -1;
    for (int y = image.height() - 1; y >= 0 && lastDrawnRow < 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                lastDrawnRow = y;
                break;
            }
        }
    }
    const int top = globalPos.y() - pointer.hotSpot().y();
    return {top, top + int(std::ceil((lastDrawnRow + 1) / image.devicePixelRatio()))};
}

// Qt's one tool tip window, while it shows.
QWidget* shownToolTip()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

void showToolTip(const QPoint& globalPos, const QString& text, QWidget* widget, const QRect& area)
{
    QToolTip::showText(globalPos, text, widget, area);
    const QCursor pointer = widget->cursor();
    if (pointer.shape() != Qt::BitmapCursor || pointer.pixmap().isNull())
        return;
    QWidget* tip = shownToolTip();
    if (!tip)
        return;
    const auto [pointerTop, pointerBottom] = drawnRows(pointer, globalPos);
    if (tip->y() >= pointerBottom + kGapPx || tip->geometry().bottom() < pointerTop)
        return;
    // Below the picture where the screen has room, else above it, as Qt itself flips a tip.
    const int below = pointerBottom + kGapPx;
    const QScreen* screen = tip->screen();
    const bool fitsBelow = !screen || below + tip->height() <= screen->availableGeometry().bottom() + 1;
    tip->move(tip->x(), fitsBelow ? below : pointerTop - tip->height() - kGapPx);
}

} // namespace toolkit
