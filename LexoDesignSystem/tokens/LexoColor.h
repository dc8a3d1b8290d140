/*
 * Offers one fixed set of colours to QML, as constant properties of a singleton, and to C++, as
 * static getters that need no instance. Both ways end in the same getter, which copies one field
 * out of a private table that colors() builds on first use. A new colour needs four matching
 * edits: the property, the getter, the field in Colors and its assignment in colors(). The
 * properties are CONSTANT and have no notify signal, so QML bindings would not follow a value that
 * changed at run time; the table must stay fixed once built.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The colour tokens, built once from their hex sources; all opaque sRGB except `scrim`.
class LexoColor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary READ onSecondary CONSTANT)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer CONSTANT)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer CONSTANT)
    Q_PROPERTY(QColor tertiary READ tertiary CONSTANT)
    Q_PROPERTY(QColor onTertiary READ onTertiary CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor onError READ onError CONSTANT)
    Q_PROPERTY(QColor errorContainer READ errorContainer CONSTANT)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor onBackground READ onBackground CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow CONSTANT)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant CONSTANT)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface CONSTANT)
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface CONSTANT)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor successContainer READ successContainer CONSTANT)
    Q_PROPERTY(QColor info READ info CONSTANT)
    Q_PROPERTY(QColor infoContainer READ infoContainer CONSTANT)
    Q_PROPERTY(QColor warning READ warning CONSTANT)
    Q_PROPERTY(QColor warningContainer READ warningContainer CONSTANT)
    Q_PROPERTY(QColor accentContainer READ accentContainer CONSTANT)
    Q_PROPERTY(QColor onAccentContainer READ onAccentContainer CONSTANT)
    Q_PROPERTY(QColor bodyText READ bodyText CONSTANT)
    Q_PROPERTY(QColor mutedText READ mutedText CONSTANT)
    Q_PROPERTY(QColor componentOutline READ componentOutline CONSTANT)
    Q_PROPERTY(QColor subtleFill READ subtleFill CONSTANT)
    Q_PROPERTY(QColor divider READ divider CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor dangerContainer READ dangerContainer CONSTANT)
    Q_PROPERTY(QColor liaison READ liaison CONSTANT)

public:
    using QObject::QObject;

    // Each getter returns a copy, so a caller may change its QColor without touching the table.
    // Whichever getter runs first builds all the colours, not just its own.
    [[nodiscard]] static QColor primary() { return colors().primary; }
    [[nodiscard]] static QColor onPrimary() { return colors().onPrimary; }
    [[nodiscard]] static QColor primaryContainer() { return colors().primaryContainer; }
    [[nodiscard]] static QColor onPrimaryContainer() { return colors().onPrimaryContainer; }
    [[nodiscard]] static QColor secondary() { return colors().secondary; }
    [[nodiscard]] static QColor onSecondary() { return colors().onSecondary; }
    [[nodiscard]] static QColor secondaryContainer() { return colors().secondaryContainer; }
    [[nodiscard]] static QColor onSecondaryContainer() { return colors().onSecondaryContainer; }
    // Unlike primary and secondary, tertiary has no container colours to go with it.
    [[nodiscard]] static QColor tertiary() { return colors().tertiary; }
    [[nodiscard]] static QColor onTertiary() { return colors().onTertiary; }
    [[nodiscard]] static QColor error() { return colors().error; }
    [[nodiscard]] static QColor onError() { return colors().onError; }
    [[nodiscard]] static QColor errorContainer() { return colors().errorContainer; }
    [[nodiscard]] static QColor onErrorContainer() { return colors().onErrorContainer; }
    [[nodiscard]] static QColor background() { return colors().background; }
    [[nodiscard]] static QColor onBackground() { return colors().onBackground; }
    [[nodiscard]] static QColor surface() { return colors().surface; }
    [[nodiscard]] static QColor onSurface() { return colors().onSurface; }
    [[nodiscard]] static QColor surfaceVariant() { return colors().surfaceVariant; }
    [[nodiscard]] static QColor onSurfaceVariant() { return colors().onSurfaceVariant; }
    // The five container steps are read from five separate tokens; none is derived from another,
    // so changing one leaves its neighbours as they are.
    [[nodiscard]] static QColor surfaceContainerLowest() { return colors().surfaceContainerLowest; }
    [[nodiscard]] static QColor surfaceContainerLow() { return colors().surfaceContainerLow; }
    [[nodiscard]] static QColor surfaceContainer() { return colors().surfaceContainer; }
    [[nodiscard]] static QColor surfaceContainerHigh() { return colors().surfaceContainerHigh; }
    [[nodiscard]] static QColor surfaceContainerHighest() { return colors().surfaceContainerHighest; }
    [[nodiscard]] static QColor outline() { return colors().outline; }
    [[nodiscard]] static QColor outlineVariant() { return colors().outlineVariant; }
    // The inverse colours are tokens of their own too, not computed from surface or primary, and
    // do not follow a change to those.
    [[nodiscard]] static QColor inverseSurface() { return colors().inverseSurface; }
    [[nodiscard]] static QColor inverseOnSurface() { return colors().inverseOnSurface; }
    [[nodiscard]] static QColor inversePrimary() { return colors().inversePrimary; }
    // Keeps its alpha of 0.72 in the returned colour, so it has to be drawn with blending over the
    // content below; code that takes only red, green and blue from it gets a nearly black, opaque
    // colour.
    [[nodiscard]] static QColor scrim() { return colors().scrim; }
    // success, info and warning each have a container but no matching "on" colour, while
    // accentContainer has its "on" colour but no plain accent.
    [[nodiscard]] static QColor success() { return colors().success; }
    [[nodiscard]] static QColor successContainer() { return colors().successContainer; }
    [[nodiscard]] static QColor info() { return colors().info; }
    [[nodiscard]] static QColor infoContainer() { return colors().infoContainer; }
    [[nodiscard]] static QColor warning() { return colors().warning; }
    [[nodiscard]] static QColor warningContainer() { return colors().warningContainer; }
    [[nodiscard]] static QColor accentContainer() { return colors().accentContainer; }
    [[nodiscard]] static QColor onAccentContainer() { return colors().onAccentContainer; }
    [[nodiscard]] static QColor bodyText() { return colors().bodyText; }
    [[nodiscard]] static QColor mutedText() { return colors().mutedText; }
    [[nodiscard]] static QColor componentOutline() { return colors().componentOutline; }
    // From here to liaison the values come from literals in colors(), not from the design tokens.
    [[nodiscard]] static QColor subtleFill() { return colors().subtleFill; }
    [[nodiscard]] static QColor divider() { return colors().divider; }
    // Separate from error: danger and dangerContainer have their own values, so a change to the
    // error tokens does not alter them.
    [[nodiscard]] static QColor danger() { return colors().danger; }
    [[nodiscard]] static QColor dangerContainer() { return colors().dangerContainer; }
    [[nodiscard]] static QColor liaison() { return colors().liaison; }

private:
    // The table behind the getters, with one field per property under the same name. A
    // default-constructed QColor is invalid, so a field that colors() forgot to assign would still
    // compile and would reach callers as an invalid colour. The struct can stand below the getters
    // that use it because member function bodies are compiled as if the class were already
    // complete.
    struct Colors {
        QColor primary;
        QColor onPrimary;
        QColor primaryContainer;
        QColor onPrimaryContainer;
        QColor secondary;
        QColor onSecondary;
        QColor secondaryContainer;
        QColor onSecondaryContainer;
        QColor tertiary;
        QColor onTertiary;
        QColor error;
        QColor onError;
        QColor errorContainer;
        QColor onErrorContainer;
        QColor background;
        QColor onBackground;
        QColor surface;
        QColor onSurface;
        QColor surfaceVariant;
        QColor onSurfaceVariant;
        QColor surfaceContainerLowest;
        QColor surfaceContainerLow;
        QColor surfaceContainer;
        QColor surfaceContainerHigh;
        QColor surfaceContainerHighest;
        QColor outline;
        QColor outlineVariant;
        QColor inverseSurface;
        QColor inverseOnSurface;
        QColor inversePrimary;
        // The one field that is not opaque.
        QColor scrim;
        QColor success;
        QColor successContainer;
        QColor info;
        QColor infoContainer;
        QColor warning;
        QColor warningContainer;
        QColor accentContainer;
        QColor onAccentContainer;
        QColor bodyText;
        QColor mutedText;
        QColor componentOutline;
        QColor subtleFill;
        QColor divider;
        QColor danger;
        QColor dangerContainer;
        QColor liaison;
    };
    // Returns the same table on every call, by reference and without copying. It is private, so
    // outside code gets at the colours through the getters and cannot hold on to the table itself.
    static const Colors &colors();
};

} // namespace lexo
