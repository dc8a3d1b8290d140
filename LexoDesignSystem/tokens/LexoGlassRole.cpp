/*
 * Turns a glass role into the values QML draws it with. The role's design token is read through
 * variant, and isClear compares that text with "clear", so one token decides both the fill's base
 * and the edge's opacity. Nothing is kept between calls.
 */
#include "LexoDesignSystem/tokens/LexoGlassRole.h"

#include "design-tokens/LexoTokens.h"

#include <QMetaEnum>

namespace lexo {

QString LexoGlassRole::variant(Role role)
{
    // A value outside the enum matches no case below and keeps the floating token.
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

QColor LexoGlassRole::fill(Role role, const QColor &tint)
{
    const QColor base
        = isClear(role) ? QColor::fromRgbF(1, 1, 1, 0.55f) : QColor::fromRgbF(0.992f, 0.984f, 0.96f, 0.9f);
    const QColor given = tint.toRgb();
    // The tint at a third of its opacity laid over the base.
    const QColor over = QColor::fromRgbF(given.redF(), given.greenF(), given.blueF(), given.alphaF() * 0.35f);
    if (given.alpha() == 0 || over.alpha() == 0)
        return base;
    const float a = over.alphaF();
    // The tint counts by its own alpha and the base by the rest. An opaque tint gives a = 0.35, so
    // a clear role ends at alpha 0.35 + 0.65 × 0.55 = 0.7075.
    const float rest = 1.0f - a;
    return QColor::fromRgbF(over.redF() * a + base.redF() * rest, over.greenF() * a + base.greenF() * rest,
        over.blueF() * a + base.blueF() * rest, a + rest * base.alphaF());
}

QColor LexoGlassRole::edge(Role role)
{
    return QColor::fromRgbF(61 / 255.0f, 52 / 255.0f, 40 / 255.0f, isClear(role) ? 0.1f : 0.14f);
}

} // namespace lexo
