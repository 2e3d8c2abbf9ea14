#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

namespace toolkit {

// Shows a tool tip for the pointer resting at `globalPos` over `widget`, as QToolTip does, but clear
// of a custom pointer's picture: Qt leaves room only for the size of the desktop's own pointer, so a
// larger picture would cover the first letters of the tip.
void showToolTip(const QPoint& globalPos, const QString& text, QWidget* widget, const QRect& area = {});

} // namespace toolkit
