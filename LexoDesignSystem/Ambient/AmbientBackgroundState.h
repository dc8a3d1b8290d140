/*
 * Offers QML writable inputs and read-only results derived from them. The inputs share one change
 * signal and the results another, so a binding may be re-evaluated although its own value stayed
 * the same. The result getters only unpack a cached AmbientDerivation and compute nothing. Stamps
 * have no property: a consumer calls stamps() again after stampsChanged. The responder and the
 * policy are watched, not owned.
 */
#pragma once

#include "LexoDesignSystem/Ambient/AmbientDerivation.h"
#include "LexoDesignSystem/Ambient/AmbientPolicy.h"
#include "LexoDesignSystem/Ambient/AmbientResponder.h"
#include "LexoDesignSystem/Ambient/AmbientStamp.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The background view's decisions, live: binds the user's style, the drill's engagement, the
// responder and the shared policy, and publishes which layer runs, how fast and how bright.
class AmbientBackgroundState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY inputsChanged)
    Q_PROPERTY(bool engaged READ engaged WRITE setEngaged NOTIFY inputsChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY inputsChanged)
    Q_PROPERTY(lexo::AmbientResponder *responder READ responder WRITE setResponder NOTIFY inputsChanged)
    Q_PROPERTY(lexo::AmbientPolicy *policy READ policy WRITE setPolicy NOTIFY inputsChanged)
    Q_PROPERTY(Style effectiveStyle READ effectiveStyle NOTIFY derivedChanged)
    Q_PROPERTY(bool throttled READ throttled NOTIFY derivedChanged)
    Q_PROPERTY(bool frozen READ frozen NOTIFY derivedChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY derivedChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY derivedChanged)

public:
    // AmbientStyle as QML reads it (`AmbientBackgroundState.Style.rain`), case for case.
    enum class Style { solid, breath, rain };
    Q_ENUM(Style)

    explicit AmbientBackgroundState(QObject *parent = nullptr);
    ~AmbientBackgroundState() override;

    [[nodiscard]] QString style() const { return m_style; }
    void setStyle(const QString &style);
    [[nodiscard]] bool engaged() const { return m_engaged; }
    void setEngaged(bool engaged);
    [[nodiscard]] bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    [[nodiscard]] AmbientResponder *responder() const { return m_responder; }
    void setResponder(AmbientResponder *responder);
    [[nodiscard]] AmbientPolicy *policy() const { return m_policy; }
    void setPolicy(AmbientPolicy *policy);

    // The whole result, including gate and passesStamps, which have no getter of their own.
    [[nodiscard]] const AmbientDerivation &derivation() const { return m_derived; }
    // Converts by number, which relies on the static_assert below.
    [[nodiscard]] Style effectiveStyle() const { return Style(m_derived.effectiveStyle); }
    // Set by low power mode or heat; it does not pause the layer by itself.
    [[nodiscard]] bool throttled() const { return m_derived.throttled; }
    [[nodiscard]] bool frozen() const { return m_derived.frozen; }
    // True whenever frozen is, and also while the drill gates the layer or the application is
    // occluded or inactive.
    [[nodiscard]] bool paused() const { return m_derived.paused; }
    // Either 0.5 or 1.0: halved only for the breath style during a drill, without increased
    // contrast.
    [[nodiscard]] double opacity() const { return m_derived.opacity; }
    // The stamps the layer sees: the responder's, none while frozen or without a responder.
    [[nodiscard]] QList<AmbientStamp> stamps() const;

Q_SIGNALS:
    // Setters emit this after recomputing, so a derivedChanged they cause comes first.
    void inputsChanged();
    void derivedChanged();
    // Passed on from the responder, and also emitted when the responder is replaced or destroyed
    // or when reduceMotion changes.
    void stampsChanged();

private:
    void recompute();

    // Kept as the text that was set and converted at each recompute, so style() returns exactly
    // what was written.
    QString m_style;
    bool m_engaged = false;
    bool m_reduceMotion = false;
    // QPointer, as this object does not control the lifetime of either one; both read as null
    // after destruction.
    QPointer<AmbientResponder> m_responder;
    QPointer<AmbientPolicy> m_policy;
    AmbientDerivation m_derived;
    // Whether m_policy, if set, currently counts this layer as animating.
    bool m_animating = false;
};

// Stops the build if the numbers of these styles drift apart, which would make effectiveStyle()
// return the wrong one.
static_assert(int(AmbientBackgroundState::Style::solid) == int(AmbientStyle::solid)
    && int(AmbientBackgroundState::Style::breath) == int(AmbientStyle::breath)
    && int(AmbientBackgroundState::Style::rain) == int(AmbientStyle::rain));

} // namespace lexo
