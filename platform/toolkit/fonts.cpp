#include "fonts.h"

namespace toolkit {

QFont FontDescription::toQFont() const
{
    QFont font(face);
    font.setPointSizeF(points);
    // Stored weights use the same 100 to 900 scale as Qt 6.
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikethrough);
    return font;
}

} // namespace toolkit
