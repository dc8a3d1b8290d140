#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// A drop shadow: colour, blur radius and offsets in points. Read in QML as a `lexoShadow` value.
struct LexoShadow {
    Q_GADGET
    QML_VALUE_TYPE(lexoShadow)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(double radius MEMBER radius CONSTANT)
    Q_PROPERTY(double x MEMBER x CONSTANT)
    Q_PROPERTY(double y MEMBER y CONSTANT)

public:
    QColor color;
    double radius = 0;
    double x = 0;
    double y = 0;

    static const LexoShadow &small();
    static const LexoShadow &medium();
    static const LexoShadow &large();

    // A shadow is drawn as rings, innermost first, each an eighth of the radius wider than the one
    // before, every one in the shadow's colour at two fifths of its opacity.
    static constexpr int ringCount = 4;
    // How far ring `n` (1 … ringCount) spreads past the shape.
    [[nodiscard]] double ringSpread(int n) const { return radius * n / (2 * ringCount); }
    [[nodiscard]] QColor ringColor() const;
    // How far the rings reach past the shape on any side, offsets included, in whole points.
    [[nodiscard]] double reach() const;

    friend bool operator==(const LexoShadow &, const LexoShadow &) = default;
};

// The shadows in QML: `LexoShadow.small`.
class LexoShadows : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LexoShadow)
    QML_SINGLETON
    Q_PROPERTY(lexo::LexoShadow small READ small CONSTANT)
    Q_PROPERTY(lexo::LexoShadow medium READ medium CONSTANT)
    Q_PROPERTY(lexo::LexoShadow large READ large CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static LexoShadow small() { return LexoShadow::small(); }
    [[nodiscard]] static LexoShadow medium() { return LexoShadow::medium(); }
    [[nodiscard]] static LexoShadow large() { return LexoShadow::large(); }
};

} // namespace lexo
