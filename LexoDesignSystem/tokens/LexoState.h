/*
 * Gives controls shared numbers for showing states such as selected, disabled or hovered. The
 * values come straight from the design tokens through static getters, which the QML singleton
 * exposes as constant properties. Nothing here tracks a control's state: the caller decides which
 * state applies and reads the matching number.
 */
#pragma once

#include "design-tokens/LexoTokens.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// Interaction-state numbers: opacities and border widths.
class LexoState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double selectedOpacity READ selectedOpacity CONSTANT)
    Q_PROPERTY(double emphasisOpacity READ emphasisOpacity CONSTANT)
    Q_PROPERTY(double focusBorderWidth READ focusBorderWidth CONSTANT)
    Q_PROPERTY(double borderWidth READ borderWidth CONSTANT)
    Q_PROPERTY(double faintOpacity READ faintOpacity CONSTANT)
    Q_PROPERTY(double disabledFillOpacity READ disabledFillOpacity CONSTANT)
    Q_PROPERTY(double disabledOpacity READ disabledOpacity CONSTANT)
    Q_PROPERTY(double mutedOpacity READ mutedOpacity CONSTANT)
    Q_PROPERTY(double hoverOpacity READ hoverOpacity CONSTANT)

public:
    using QObject::QObject;

    // A changed token reaches both C++ and QML through its getter, so the number should not be
    // repeated elsewhere.
    [[nodiscard]] static constexpr double selectedOpacity() { return LexoTokens::stateSelectedOpacity; }
    [[nodiscard]] static constexpr double emphasisOpacity() { return LexoTokens::stateEmphasisOpacity; }
    // The two border widths are lengths, unlike the opacities around them, so they cannot stand in
    // for one another although the type is double throughout.
    [[nodiscard]] static constexpr double focusBorderWidth() { return LexoTokens::stateFocusBorderWidth; }
    [[nodiscard]] static constexpr double borderWidth() { return LexoTokens::stateBorderWidth; }
    [[nodiscard]] static constexpr double faintOpacity() { return LexoTokens::stateFaintOpacity; }
    [[nodiscard]] static constexpr double disabledFillOpacity() { return LexoTokens::stateDisabledFillOpacity; }
    [[nodiscard]] static constexpr double disabledOpacity() { return LexoTokens::stateDisabledOpacity; }
    [[nodiscard]] static constexpr double mutedOpacity() { return LexoTokens::stateMutedOpacity; }
    [[nodiscard]] static constexpr double hoverOpacity() { return LexoTokens::stateHoverOpacity; }
};

} // namespace lexo
