/*
 * Paints a picture box as a sunken one-pixel panel: the picture is drawn clipped to the inside,
 * and its painter ends before QFrame draws the border.
 */
#include "platform/toolkit/picture_box.h"

#include <QPainter>

namespace toolkit {

PictureBoxWidget::PictureBoxWidget(QPixmap picture, QWidget* parent)
    : QFrame(parent)
    , m_picture(std::move(picture))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}

void PictureBoxWidget::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setClipRect(contentsRect());
        painter.drawPixmap(contentsRect().topLeft(), m_picture);
    }
    QFrame::paintEvent(event);
}

} // namespace toolkit
