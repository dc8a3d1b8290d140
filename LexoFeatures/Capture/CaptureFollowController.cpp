/*
 * Turns scroll geometry, scroll phases and the model's counters into a request to scroll or to
 * stay. Geometry is reduced to a snapshot first, so that movement which crosses no threshold and
 * leaves the viewport height alone has no effect. The phases record whether the user or our own
 * animation moves the content, and geometry reports read that to choose between updating the
 * follow flag and pulling the view back down.
 */
#include "LexoFeatures/Capture/CaptureFollowController.h"

#include <algorithm>
#include <cmath>

namespace lexo {

// What lies below the viewport: content 1000, container 600 and offset 300 give 100. Negative when
// the content is shorter than the container.
double CaptureFollowController::distance(const Geometry &geometry)
{
    return geometry.contentHeight - geometry.containerHeight - geometry.contentOffset;
}

CaptureFollowController::Snapshot CaptureFollowController::snapshot(const Geometry &geometry)
{
    const double away = distance(geometry);
    // The flags overlap: at a distance of 100 the view is near the bottom (up to 120) and also off
    // it (over 8).
    return { away <= followBandThreshold, away > repinTolerance, geometry.containerHeight };
}

CaptureFollowController::Request CaptureFollowController::resolved(Request request, bool reduceMotion)
{
    return request == Request::animated && reduceMotion ? Request::jump : request;
}

double CaptureFollowController::spacerHeight(
    const CaptureState &state, double viewportHeight, double liveTurnHeight, double lastCardHeight)
{
    double measured = liveTurnHeight;
    switch (state.kind()) {
    case CaptureState::Kind::idle:
        return 0;
    case CaptureState::Kind::submitting:
    case CaptureState::Kind::streaming:
        measured = liveTurnHeight;
        break;
    case CaptureState::Kind::finalized:
    case CaptureState::Kind::failed:
        // A card height of 1 or less is not used; the live turn's height stands in for it.
        measured = lastCardHeight > 1 ? lastCardHeight : liveTurnHeight;
        break;
    }
    // A viewport of 800 and a turn of 300 give 476; a turn taller than the viewport gives 0.
    const double spacer = viewportHeight - measured - 24;
    // NaN is caught first because std::max would hand it back: its comparison with 0 is false.
    return std::isnan(spacer) ? 0 : std::max(spacer, 0.0);
}

bool CaptureFollowController::showsEmptyState(bool timelineEmpty, const CaptureState &state, bool isLoadingTimeline)
{
    return timelineEmpty && state.kind() == CaptureState::Kind::idle && !isLoadingTimeline;
}

CaptureFollowController::Request CaptureFollowController::geometryChanged(const Geometry &geometry)
{
    const Snapshot next = snapshot(geometry);
    if (m_lastSnapshot == next)
        return Request::none;
    m_lastSnapshot = next;
    m_viewportHeight = next.viewportH;
    m_follow.isNearBottom = next.nearBottom;
    // Holds through the user's drag and the flick after it: following mirrors the band, and no
    // scroll is requested against the user's own.
    if (m_restFollowsUserGesture) {
        m_follow.isFollowing = next.nearBottom;
        return Request::none;
    }
    return m_isScrollIdle && m_follow.isFollowing && next.offBottom ? Request::jump : Request::none;
}

CaptureFollowController::Request CaptureFollowController::phaseChanged(Phase phase, const Geometry &geometry)
{
    switch (phase) {
    case Phase::tracking:
    case Phase::interacting:
        m_isScrollIdle = false;
        m_restFollowsUserGesture = true;
        return Request::none;
    // Leaves the gesture flag as it is, so a flick after a drag still counts as the user's scroll.
    case Phase::decelerating:
        m_isScrollIdle = false;
        return Request::none;
    case Phase::animating:
        m_isScrollIdle = false;
        m_restFollowsUserGesture = false;
        return Request::none;
    case Phase::idle:
        break;
    }
    m_isScrollIdle = true;
    const bool userGesture = m_restFollowsUserGesture;
    m_restFollowsUserGesture = false;
    if (userGesture)
        return Request::none;
    // Geometry reports request no scroll while our animation runs, so content that grew meanwhile
    // is caught up with here, at rest.
    const double away = distance(geometry);
    m_follow.isNearBottom = away <= followBandThreshold;
    return m_follow.isFollowing && away > repinTolerance ? Request::jump : Request::none;
}

CaptureFollowController::Request CaptureFollowController::submitTickChanged()
{
    // Read before it is overwritten: a view near the bottom animates, one farther away jumps.
    const bool wasNearBottom = m_follow.isNearBottom;
    m_follow.isFollowing = true;
    m_follow.isNearBottom = true;
    return wasNearBottom ? Request::animated : Request::jump;
}

CaptureFollowController::Request CaptureFollowController::timelineRevisionChanged()
{
    if (!m_follow.didInitialPosition) {
        m_follow = { true, true, true };
        return Request::jump;
    }
    return m_follow.isFollowing ? Request::animated : Request::none;
}

CaptureFollowController::Request CaptureFollowController::focusTickChanged()
{
    m_follow.isFollowing = true;
    m_follow.isNearBottom = true;
    return Request::jump;
}

CaptureFollowController::Request CaptureFollowController::jumpToLatest()
{
    m_follow.isFollowing = true;
    m_follow.isNearBottom = true;
    return Request::animated;
}

} // namespace lexo
