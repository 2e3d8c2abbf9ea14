#pragma once

#include <QFont>
#include <QString>

namespace toolkit {

// A stored font: where the face is not installed the platform's font matching picks the nearest one.
struct FontDescription {
    QString face;
    double points = 8.25;
    int weight = 400;
    int charset = 0;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;

    QFont toQFont() const;
};

} // namespace toolkit
