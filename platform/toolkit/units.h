#pragma once

#include <QRect>
#include <QSize>

#include <cmath>

namespace toolkit {

// Stored positions and sizes are in twips; one device-independent pixel is 15 of them at 96 dots
// per inch, so Qt's own high-DPI scaling keeps every layout in proportion.
inline constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    // Round half away from zero, as the stored values were rounded when they were laid out.
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    QRect toPixels() const
    {
        return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
    }
};

inline QSize twipsToPixels(int width, int height)
{
    return {twipsToPixels(width), twipsToPixels(height)};
}

} // namespace toolkit
