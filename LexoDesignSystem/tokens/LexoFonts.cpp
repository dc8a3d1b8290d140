/*
 * Changes the application font's families, tried in listed order, and its pixel size; other
 * attributes, such as weight, are kept.
 */
#include "LexoDesignSystem/tokens/LexoFonts.h"

#include <QFont>
#include <QGuiApplication>

namespace lexo {

QStringList LexoFonts::families()
{
    return { QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans") };
}

void LexoFonts::install()
{
    QFont font = QGuiApplication::font();
    font.setFamilies(families());
    font.setPixelSize(13);
    QGuiApplication::setFont(font);
}

} // namespace lexo
