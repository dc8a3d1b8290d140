#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// One animation: a cubic timing curve (first control point x, y; second x, y) over a duration, or
// a loop. Read in QML as a `lexoAnimation` value: `durationMs` and `bezierCurve` feed a
// NumberAnimation's `duration` and `easing.bezierCurve` (with `easing.type: Easing.BezierSpline`).
struct LexoAnimation {
    Q_GADGET
    QML_VALUE_TYPE(lexoAnimation)
    Q_PROPERTY(double duration MEMBER duration CONSTANT)
    Q_PROPERTY(int durationMs READ durationMs CONSTANT)
    Q_PROPERTY(QList<double> bezierCurve READ bezierCurve CONSTANT)
    Q_PROPERTY(bool repeats MEMBER repeats CONSTANT)
    Q_PROPERTY(bool autoreverses MEMBER autoreverses CONSTANT)

public:
    enum class Curve { cubic, linear, easeInOut };

    double duration = 0; // seconds (per cycle for a loop, per half cycle when it reverses)
    Curve curve = Curve::cubic;
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;
    bool repeats = false;
    bool autoreverses = false;

    [[nodiscard]] int durationMs() const { return qRound(duration * 1000); }
    // Control points as Qt's bezier spline lists them (ending at 1, 1); linear and ease-in-out as
    // their usual cubic forms.
    [[nodiscard]] QList<double> bezierCurve() const;

    friend bool operator==(const LexoAnimation &, const LexoAnimation &) = default;
};

} // namespace lexo
