#pragma once

#include "LexoFeatures/Capture/CaptureFollowController.h"
#include "LexoFeatures/Capture/CaptureState.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The follow rules for one timeline on screen: the screen reports its list's geometry, its scroll
// phases and the model's counters, and the driver answers with `scrollRequested`, a jump or an
// animated scroll (an animated request arrives as a jump while `reduceMotion`).
class CaptureFollowDriver : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool isNearBottom READ isNearBottom NOTIFY followChanged)
    Q_PROPERTY(double viewportHeight READ viewportHeight NOTIFY followChanged)

public:
    // CaptureFollowController::Request as QML reads it by name (`CaptureFollowDriver.Scroll.jump`),
    // case for case.
    enum class Scroll { none, jump, animated };
    Q_ENUM(Scroll)
    // CaptureFollowController::Phase as QML names it (`CaptureFollowDriver.Phase.tracking`), case for
    // case.
    enum class Phase { idle, tracking, interacting, decelerating, animating };
    Q_ENUM(Phase)

    explicit CaptureFollowDriver(QObject *parent = nullptr);

    [[nodiscard]] bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);
    [[nodiscard]] bool isNearBottom() const { return m_controller.follow().isNearBottom; }
    [[nodiscard]] double viewportHeight() const { return m_controller.viewportHeight(); }
    [[nodiscard]] const CaptureFollowController &controller() const { return m_controller; }

    // `contentOffset` is the list's contentY less its originY.
    Q_INVOKABLE void geometryChanged(double contentHeight, double containerHeight, double contentOffset);
    Q_INVOKABLE void phaseChanged(
        lexo::CaptureFollowDriver::Phase phase, double contentHeight, double containerHeight, double contentOffset);
    Q_INVOKABLE void submitTickChanged();
    Q_INVOKABLE void timelineRevisionChanged();
    Q_INVOKABLE void focusTickChanged();
    Q_INVOKABLE void jumpToLatest();
    [[nodiscard]] Q_INVOKABLE double spacerHeight(
        const lexo::CaptureState &state, double liveTurnHeight, double lastCardHeight) const;

Q_SIGNALS:
    void reduceMotionChanged();
    void followChanged();
    // A jump or an animated scroll, never none.
    void scrollRequested(lexo::CaptureFollowDriver::Scroll kind);

private:
    void apply(CaptureFollowController::Request request);

    // What QML sees, so that it hears only of real changes.
    struct Observed {
        CaptureFollowState follow;
        bool isScrollIdle = true;
        double viewportHeight = 0;
        friend bool operator==(const Observed &, const Observed &) = default;
    };

    CaptureFollowController m_controller;
    Observed m_observed;
    bool m_reduceMotion = false;
};

static_assert(int(CaptureFollowDriver::Scroll::none) == int(CaptureFollowController::Request::none)
    && int(CaptureFollowDriver::Scroll::jump) == int(CaptureFollowController::Request::jump)
    && int(CaptureFollowDriver::Scroll::animated) == int(CaptureFollowController::Request::animated));
static_assert(int(CaptureFollowDriver::Phase::idle) == int(CaptureFollowController::Phase::idle)
    && int(CaptureFollowDriver::Phase::tracking) == int(CaptureFollowController::Phase::tracking)
    && int(CaptureFollowDriver::Phase::interacting) == int(CaptureFollowController::Phase::interacting)
    && int(CaptureFollowDriver::Phase::decelerating) == int(CaptureFollowController::Phase::decelerating)
    && int(CaptureFollowDriver::Phase::animating) == int(CaptureFollowController::Phase::animating));

} // namespace lexo
