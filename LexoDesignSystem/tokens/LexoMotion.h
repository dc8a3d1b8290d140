#pragma once

#include "LexoDesignSystem/tokens/LexoAnimation.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

class AccessibilitySettings;

// The animations of the interface. Every one is absent while the desktop's reduce-motion option is
// on, read live from the accessibility settings, so that one option turns all motion off. The
// composition root owns the one instance and installs it before the first QML load (tests install one
// over a fake); QML reaches it as the `LexoMotion` singleton, where an absent animation reads as null.
class LexoMotion : public QObject, public RootOwnedSingleton<LexoMotion> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY changed)
    Q_PROPERTY(QVariant instant READ instantValue NOTIFY changed)
    Q_PROPERTY(QVariant quick READ quickValue NOTIFY changed)
    Q_PROPERTY(QVariant standard READ standardValue NOTIFY changed)
    Q_PROPERTY(QVariant enter READ enterValue NOTIFY changed)
    Q_PROPERTY(QVariant exit READ exitValue NOTIFY changed)
    Q_PROPERTY(QVariant ambient READ ambientValue NOTIFY changed)
    Q_PROPERTY(QVariant shimmerLoop READ shimmerLoopValue NOTIFY changed)
    Q_PROPERTY(QVariant pulseLoop READ pulseLoopValue NOTIFY changed)
    Q_PROPERTY(double pulseDuration READ pulseDuration CONSTANT)
    Q_PROPERTY(double shimmerDuration READ shimmerDuration CONSTANT)
    Q_PROPERTY(double ambientDuration READ ambientDuration CONSTANT)
    Q_PROPERTY(double slowDuration READ slowDuration CONSTANT)

public:
    explicit LexoMotion(AccessibilitySettings &settings, QObject *parent = nullptr);

    [[nodiscard]] bool reduceMotion() const;

    [[nodiscard]] std::optional<LexoAnimation> instant() const;
    [[nodiscard]] std::optional<LexoAnimation> quick() const;
    [[nodiscard]] std::optional<LexoAnimation> standard() const;
    [[nodiscard]] std::optional<LexoAnimation> enter() const;
    [[nodiscard]] std::optional<LexoAnimation> exit() const;
    [[nodiscard]] std::optional<LexoAnimation> ambient() const;
    [[nodiscard]] std::optional<LexoAnimation> shimmerLoop() const;
    [[nodiscard]] std::optional<LexoAnimation> pulseLoop() const;

    [[nodiscard]] static double pulseDuration() { return 0.65; }
    [[nodiscard]] static double shimmerDuration() { return 1.1; }
    [[nodiscard]] static double ambientDuration() { return 1.2; }
    [[nodiscard]] static double slowDuration() { return 0.3; }

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] std::optional<LexoAnimation> unlessReduced(const LexoAnimation &animation) const;
    [[nodiscard]] static QVariant toVariant(const std::optional<LexoAnimation> &animation);
    QVariant instantValue() const { return toVariant(instant()); }
    QVariant quickValue() const { return toVariant(quick()); }
    QVariant standardValue() const { return toVariant(standard()); }
    QVariant enterValue() const { return toVariant(enter()); }
    QVariant exitValue() const { return toVariant(exit()); }
    QVariant ambientValue() const { return toVariant(ambient()); }
    QVariant shimmerLoopValue() const { return toVariant(shimmerLoop()); }
    QVariant pulseLoopValue() const { return toVariant(pulseLoop()); }

    AccessibilitySettings &m_settings;
};

} // namespace lexo
