/*
 * Hands the spacing tokens to layouts, so that margins and gaps come from one scale. QML reads the
 * named steps as constant properties of a singleton, while C++ calls the same static getters
 * directly. For a distance between the named steps, units multiplies the grid step.
 */
#pragma once

#include "design-tokens/LexoTokens.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// Spacing in points on a 4-point grid.
class LexoSpacing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double none READ none CONSTANT)
    Q_PROPERTY(double xxs READ xxs CONSTANT)
    Q_PROPERTY(double xs READ xs CONSTANT)
    Q_PROPERTY(double sm READ sm CONSTANT)
    Q_PROPERTY(double md READ md CONSTANT)
    Q_PROPERTY(double lg READ lg CONSTANT)
    Q_PROPERTY(double xl READ xl CONSTANT)
    Q_PROPERTY(double xxl READ xxl CONSTANT)
    Q_PROPERTY(double xxxl READ xxxl CONSTANT)

public:
    using QObject::QObject;

    // A new step needs both a getter here and a property above, since QML cannot call these plain
    // static functions.
    [[nodiscard]] static constexpr double none() { return LexoTokens::spacingNone; }
    [[nodiscard]] static constexpr double xxs() { return LexoTokens::spacingXxs; }
    [[nodiscard]] static constexpr double xs() { return LexoTokens::spacingXs; }
    [[nodiscard]] static constexpr double sm() { return LexoTokens::spacingSm; }
    [[nodiscard]] static constexpr double md() { return LexoTokens::spacingMd; }
    [[nodiscard]] static constexpr double lg() { return LexoTokens::spacingLg; }
    [[nodiscard]] static constexpr double xl() { return LexoTokens::spacingXl; }
    [[nodiscard]] static constexpr double xxl() { return LexoTokens::spacingXxl; }
    [[nodiscard]] static constexpr double xxxl() { return LexoTokens::spacingXxxl; }

    // The result is not rounded or clamped: 3 gives 12, 0.5 gives 2 and -1 gives -4.
    Q_INVOKABLE static double units(double count) { return count * 4; }
};

} // namespace lexo
