/*
 * Maps background styles to their Chinese labels, and stored text back to a style.
 */
#include "LexoDesignSystem/Ambient/AmbientStyle.h"

namespace lexo {

QString title(AmbientStyle style)
{
    switch (style) {
    case AmbientStyle::solid:
        return QStringLiteral("纯色");
    case AmbientStyle::breath:
        return QStringLiteral("渐变");
    case AmbientStyle::rain:
        return QStringLiteral("雨窗");
    }
    // Reached only by a value outside the three cases, which gets a null string.
    return {};
}

AmbientStyle ambientStyleFromStored(QStringView stored)
{
    return fromRawValue<AmbientStyle>(stored).value_or(AmbientStyle::rain);
}

} // namespace lexo
