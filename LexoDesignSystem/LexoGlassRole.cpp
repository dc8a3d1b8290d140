/*
 * Maps each glass role to its design token and returns the token's UTF-16 text as a QString.
 */
#include "LexoDesignSystem/LexoGlassRole.h"

#include "design-tokens/LexoTokens.h"

namespace lexo {

QString LexoGlassRole::variant(Role role)
{
    // This starting value also serves a number that matches no role, which then gets the floating
    // variant.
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

} // namespace lexo
