#include "LexoDesignSystem/tokens/LexoGlassRole.h"

#include "design-tokens/LexoTokens.h"

#include <QMetaEnum>

namespace lexo {

QString LexoGlassRole::variant(Role role)
{
    LexoTokens::Text token = LexoTokens::glassFloating;
    switch (role) {
    case floating:
        token = LexoTokens::glassFloating;
        break;
    case dock:
        token = LexoTokens::glassDock;
        break;
    case control:
        token = LexoTokens::glassControl;
        break;
    case keycap:
        token = LexoTokens::glassKeycap;
        break;
    case island:
        token = LexoTokens::glassIsland;
        break;
    }
    return QString::fromUtf16(token.data(), qsizetype(token.size()));
}

LexoGlassRole::Role LexoGlassRole::roleNamed(const QString &name)
{
    bool known = false;
    const int value = QMetaEnum::fromType<Role>().keyToValue(name.toLatin1().constData(), &known);
    return known ? Role(value) : floating;
}

} // namespace lexo
