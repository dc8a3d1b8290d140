/*
 * Gives QML and C++ one source for corner radii, the design tokens. QML reads them as constant
 * properties of a singleton, and C++ calls the static getters without an object. The properties
 * have no change signal, so a radius is fixed while the program runs.
 */
#pragma once

#include "design-tokens/LexoTokens.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// Corner radii in points; `full` stands for a capsule.
class LexoRadius : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double none READ none CONSTANT)
    Q_PROPERTY(double xs READ xs CONSTANT)
    Q_PROPERTY(double sm READ sm CONSTANT)
    Q_PROPERTY(double md READ md CONSTANT)
    Q_PROPERTY(double lg READ lg CONSTANT)
    Q_PROPERTY(double xl READ xl CONSTANT)
    Q_PROPERTY(double full READ full CONSTANT)

public:
    using QObject::QObject;

    // Being constexpr, these also work in constant expressions, which requires the tokens to be
    // compile-time constants too.
    [[nodiscard]] static constexpr double none() { return LexoTokens::radiusNone; }
    [[nodiscard]] static constexpr double xs() { return LexoTokens::radiusXs; }
    [[nodiscard]] static constexpr double sm() { return LexoTokens::radiusSm; }
    [[nodiscard]] static constexpr double md() { return LexoTokens::radiusMd; }
    [[nodiscard]] static constexpr double lg() { return LexoTokens::radiusLg; }
    [[nodiscard]] static constexpr double xl() { return LexoTokens::radiusXl; }
    [[nodiscard]] static constexpr double full() { return LexoTokens::radiusFull; }
};

} // namespace lexo
