#pragma once

#include "LexoFeatures/Capture/CaptureFollowState.h"
#include "LexoFeatures/Capture/CaptureState.h"

#include <optional>

namespace lexo {

// The timeline-follow rules of the capture screen, free of any view: the screen reports geometry,
// scroll phases and the model's counters, and each report answers how to scroll (not at all, at once,
// or animated). While the view follows and rests, content that grows away from the bottom pulls it
// back; a user's scroll stops following once it leaves the follow band and starts it again when it
// ends inside the band.
class CaptureFollowController {
public:
    static constexpr double followBandThreshold = 120;
    static constexpr double repinTolerance = 8;

    enum class Request { none, jump, animated };
    // tracking: a finger or the pointer drives the content (a drag or a wheel); interacting: any
    // other user-driven phase; decelerating: a flick running out; animating: our own scroll.
    enum class Phase { idle, tracking, interacting, decelerating, animating };

    struct Geometry {
        double contentHeight = 0;
        double containerHeight = 0;
        // The vertical content offset from the top of the content.
        double contentOffset = 0;
    };
    struct Snapshot {
        bool nearBottom = true;
        bool offBottom = false;
        double viewportH = 0;

        friend bool operator==(const Snapshot &, const Snapshot &) = default;
    };

    [[nodiscard]] static double distance(const Geometry &geometry);
    [[nodiscard]] static Snapshot snapshot(const Geometry &geometry);
    // An animated request jumps when motion is reduced.
    [[nodiscard]] static Request resolved(Request request, bool reduceMotion);
    // The bottom spacer that keeps the live turn (or the newest card) near the top: the viewport less
    // the measured height less 24 while a turn is in progress or shown, 0 when idle.
    [[nodiscard]] static double spacerHeight(
        const CaptureState &state, double viewportHeight, double liveTurnHeight, double lastCardHeight);
    [[nodiscard]] static bool showsEmptyState(bool timelineEmpty, const CaptureState &state, bool isLoadingTimeline);

    [[nodiscard]] const CaptureFollowState &follow() const { return m_follow; }
    [[nodiscard]] bool isScrollIdle() const { return m_isScrollIdle; }
    [[nodiscard]] bool restFollowsUserGesture() const { return m_restFollowsUserGesture; }
    [[nodiscard]] double viewportHeight() const { return m_viewportHeight; }

    // Geometry changed; reacts only when the snapshot differs from the last one.
    Request geometryChanged(const Geometry &geometry);
    // The scroll phase changed; `geometry` is the one the phase change comes with.
    Request phaseChanged(Phase phase, const Geometry &geometry);
    Request submitTickChanged();
    Request timelineRevisionChanged();
    Request focusTickChanged();
    Request jumpToLatest();

private:
    CaptureFollowState m_follow;
    bool m_isScrollIdle = true;
    bool m_restFollowsUserGesture = false;
    double m_viewportHeight = 0;
    std::optional<Snapshot> m_lastSnapshot;
};

} // namespace lexo
