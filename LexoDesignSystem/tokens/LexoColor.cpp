/*
 * Builds the table of colours behind LexoColor's getters. Most entries are parsed from the hex
 * texts in LexoTokens, a few from literals written here, and scrim from numeric channels. The
 * whole table is filled on the first call of colors() and is const afterwards, so a later call
 * costs only a lookup.
 */
#include "LexoDesignSystem/tokens/LexoColor.h"

#include "design-tokens/HexColor.h"
#include "design-tokens/LexoTokens.h"

namespace lexo {

namespace {
// Wraps the token's characters in a view of exactly size() units, so nothing is copied for the
// call and no terminating zero is needed.
QColor hex(LexoTokens::Text text)
{
    return HexColor::fromHex(QStringView(text.data(), qsizetype(text.size())));
}
} // namespace

const LexoColor::Colors &LexoColor::colors()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together; the lambda lets the finished table be const.
    static const Colors built = [] {
        Colors c;
        c.primary = hex(LexoTokens::colorPrimary);
        c.onPrimary = hex(LexoTokens::colorOnPrimary);
        c.primaryContainer = hex(LexoTokens::colorPrimaryContainer);
        c.onPrimaryContainer = hex(LexoTokens::colorOnPrimaryContainer);
        c.secondary = hex(LexoTokens::colorSecondary);
        c.onSecondary = hex(LexoTokens::colorOnSecondary);
        c.secondaryContainer = hex(LexoTokens::colorSecondaryContainer);
        c.onSecondaryContainer = hex(LexoTokens::colorOnSecondaryContainer);
        c.tertiary = hex(LexoTokens::colorTertiary);
        c.onTertiary = hex(LexoTokens::colorOnTertiary);
        c.error = hex(LexoTokens::colorError);
        c.onError = hex(LexoTokens::colorOnError);
        c.errorContainer = hex(LexoTokens::colorErrorContainer);
        c.onErrorContainer = hex(LexoTokens::colorOnErrorContainer);
        c.background = hex(LexoTokens::colorBackground);
        c.onBackground = hex(LexoTokens::colorOnBackground);
        c.surface = hex(LexoTokens::colorSurface);
        c.onSurface = hex(LexoTokens::colorOnSurface);
        c.surfaceVariant = hex(LexoTokens::colorSurfaceVariant);
        c.onSurfaceVariant = hex(LexoTokens::colorOnSurfaceVariant);
        c.surfaceContainerLowest = hex(LexoTokens::colorSurfaceContainerLowest);
        c.surfaceContainerLow = hex(LexoTokens::colorSurfaceContainerLow);
        c.surfaceContainer = hex(LexoTokens::colorSurfaceContainer);
        c.surfaceContainerHigh = hex(LexoTokens::colorSurfaceContainerHigh);
        c.surfaceContainerHighest = hex(LexoTokens::colorSurfaceContainerHighest);
        c.outline = hex(LexoTokens::colorOutline);
        c.outlineVariant = hex(LexoTokens::colorOutlineVariant);
        c.inverseSurface = hex(LexoTokens::colorInverseSurface);
        c.inverseOnSurface = hex(LexoTokens::colorInverseOnSurface);
        c.inversePrimary = hex(LexoTokens::colorInversePrimary);
        // Set by channel because it is translucent: alpha 0.72 lets 28 % of what lies below show
        // through. Over white, red becomes 15 * 0.72 + 255 * 0.28, about 82.
        c.scrim = QColor::fromRgbF(15.0f / 255, 15.0f / 255, 20.0f / 255, 0.72f);
        c.success = hex(LexoTokens::colorSuccess);
        c.successContainer = hex(LexoTokens::colorSuccessContainer);
        c.info = hex(LexoTokens::colorInfo);
        c.infoContainer = hex(LexoTokens::colorInfoContainer);
        c.warning = hex(LexoTokens::colorWarning);
        c.warningContainer = hex(LexoTokens::colorWarningContainer);
        c.accentContainer = hex(LexoTokens::colorAccentContainer);
        c.onAccentContainer = hex(LexoTokens::colorOnAccentContainer);
        c.bodyText = hex(LexoTokens::colorBodyText);
        c.mutedText = hex(LexoTokens::colorMutedText);
        c.componentOutline = hex(LexoTokens::componentOutline);
        // These five have their hex text here instead of in LexoTokens, so a change to the tokens
        // does not reach them.
        c.subtleFill = HexColor::fromHex(u"#ECEAE4");
        c.divider = HexColor::fromHex(u"#D8D4CB");
        c.danger = HexColor::fromHex(u"#B84A3F");
        c.dangerContainer = HexColor::fromHex(u"#F6EAE7");
        c.liaison = HexColor::fromHex(u"#F59E0B");
        return c;
    }();
    return built;
}

} // namespace lexo
