/*
 * Hands each report from the screen to the controller and turns the answer into signals. The
 * reports all go through apply, which announces a changed follow state first and then requests the
 * scroll, with reduced motion taken into account.
 */
#include "LexoFeatures/Capture/CaptureFollowDriver.h"

namespace lexo {

CaptureFollowDriver::CaptureFollowDriver(QObject *parent)
    : QObject(parent)
{
}

void CaptureFollowDriver::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    Q_EMIT reduceMotionChanged();
}

void CaptureFollowDriver::apply(CaptureFollowController::Request request)
{
    // The controller has already updated its state by now, so comparing it with the last announced
    // copy shows whether this report changed anything.
    const Observed now { m_controller.follow(), m_controller.isScrollIdle(), m_controller.viewportHeight() };
    if (!(now == m_observed)) {
        // Stored before the signal, so that a handler calling back into the driver is compared
        // with the new state.
        m_observed = now;
        Q_EMIT followChanged();
    }
    switch (CaptureFollowController::resolved(request, m_reduceMotion)) {
    case CaptureFollowController::Request::none:
        return;
    case CaptureFollowController::Request::jump:
        Q_EMIT scrollRequested(Scroll::jump);
        return;
    case CaptureFollowController::Request::animated:
        Q_EMIT scrollRequested(Scroll::animated);
        return;
    }
}

void CaptureFollowDriver::geometryChanged(double contentHeight, double containerHeight, double contentOffset)
{
    apply(m_controller.geometryChanged({ contentHeight, containerHeight, contentOffset }));
}

void CaptureFollowDriver::phaseChanged(Phase phase, double contentHeight, double containerHeight, double contentOffset)
{
    // The cast relies on both Phase enums having equal values, which the header's static_asserts
    // check.
    apply(m_controller.phaseChanged(
        CaptureFollowController::Phase(phase), { contentHeight, containerHeight, contentOffset }));
}

void CaptureFollowDriver::submitTickChanged()
{
    apply(m_controller.submitTickChanged());
}

void CaptureFollowDriver::timelineRevisionChanged()
{
    apply(m_controller.timelineRevisionChanged());
}

void CaptureFollowDriver::focusTickChanged()
{
    apply(m_controller.focusTickChanged());
}

void CaptureFollowDriver::jumpToLatest()
{
    apply(m_controller.jumpToLatest());
}

double CaptureFollowDriver::spacerHeight(const CaptureState &state, double liveTurnHeight, double lastCardHeight) const
{
    // Uses the viewport height of the last changed snapshot; before the first report it is 0, and
    // so is the spacer.
    return CaptureFollowController::spacerHeight(state, m_controller.viewportHeight(), liveTurnHeight, lastCardHeight);
}

} // namespace lexo
