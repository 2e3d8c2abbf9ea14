#include "platform/toolkit/fonts.h"

#include <QStringList>

#include <mutex>

namespace toolkit {

namespace {

// Faces that Windows desktops carry and Linux desktops usually lack, with the installed faces closest
// in look and width; the desktop's own font matching handles every other missing face.
void insertStandIns()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Trebuchet MS"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Comic Sans MS"), {QStringLiteral("Comic Neue"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Tekton Pro Ext"), {QStringLiteral("Comic Neue"), QStringLiteral("DejaVu Sans")});
}

} // namespace

QFont FontDescription::toQFont() const
{
    static std::once_flag standInsInserted;
    std::call_once(standInsInserted, insertStandIns);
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
