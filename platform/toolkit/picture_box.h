#pragma once

#include <QFrame>
#include <QPixmap>

namespace toolkit {

// A picture box: a child window with the toolkit's default sunken border, whose picture sits at its
// natural size in the top-left corner of the inside and is cut at the inside's edges.
class PictureBoxWidget : public QFrame {
    Q_OBJECT
public:
    explicit PictureBoxWidget(QPixmap picture, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

} // namespace toolkit
