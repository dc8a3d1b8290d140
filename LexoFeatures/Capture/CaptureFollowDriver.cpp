#include "LexoFeatures/Capture/CaptureFollowDriver.h"

namespace lexo {

namespace {

std::optional<CaptureFollowController::Phase> followDriverPhase(const QString &name)
{
    using Phase = CaptureFollowController::Phase;
    if (name == u"idle")
        return Phase::idle;
    if (name == u"tracking")
        return Phase::tracking;
    if (name == u"interacting")
        return Phase::interacting;
    if (name == u"decelerating")
        return Phase::decelerating;
    if (name == u"animating")
        return Phase::animating;
    return std::nullopt;
}

} // namespace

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
    const Observed now { m_controller.follow(), m_controller.isScrollIdle(), m_controller.viewportHeight() };
    if (!(now == m_observed)) {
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

void CaptureFollowDriver::phaseChanged(
    const QString &phase, double contentHeight, double containerHeight, double contentOffset)
{
    if (const std::optional<CaptureFollowController::Phase> known = followDriverPhase(phase))
        apply(m_controller.phaseChanged(*known, { contentHeight, containerHeight, contentOffset }));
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
    return CaptureFollowController::spacerHeight(state, m_controller.viewportHeight(), liveTurnHeight, lastCardHeight);
}

} // namespace lexo
