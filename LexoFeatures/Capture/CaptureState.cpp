/*
 * Builds a turn's state through one factory per case: the private constructor sets kind and query,
 * then the factory fills the payload of that case and leaves the others at their defaults.
 */
#include "LexoFeatures/Capture/CaptureState.h"

namespace lexo {

CaptureState::CaptureState(Kind kind, QString query)
    : m_kind(kind)
    , m_query(std::move(query))
{
}

CaptureState CaptureState::submitting(QString query)
{
    return { Kind::submitting, std::move(query) };
}

CaptureState CaptureState::streaming(QString query, TranslatePartial latestPartial)
{
    CaptureState state(Kind::streaming, std::move(query));
    state.m_partial = std::move(latestPartial);
    return state;
}

CaptureState CaptureState::finalized(QString query, TranslateResult result)
{
    CaptureState state(Kind::finalized, std::move(query));
    state.m_result = std::move(result);
    return state;
}

CaptureState CaptureState::failed(QString query, const LexoError &error)
{
    CaptureState state(Kind::failed, std::move(query));
    // The caller's error is only borrowed, so the state takes its own clone, which copies of the
    // state then share.
    state.m_error = std::shared_ptr<const LexoError>(error.clone());
    return state;
}

std::optional<QString> CaptureState::query() const
{
    // Tests the kind, not the text: a submitted empty query still returns a string.
    if (m_kind == Kind::idle)
        return std::nullopt;
    return m_query;
}

ErrorState CaptureState::errorState() const
{
    return m_error ? ErrorState::of(*m_error) : ErrorState {};
}

} // namespace lexo
