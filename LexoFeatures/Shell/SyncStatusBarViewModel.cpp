/*
 * Feeds the sync-status capsule from the engine's presentation stream: start() launches one
 * coroutine that waits for each value and hands it to setPresentation(), which notifies only on a
 * change. Backend reachability is not copied here: it is read from its source on demand, and the
 * source's changed signal is passed on as the property's own.
 */
#include "LexoFeatures/Shell/SyncStatusBarViewModel.h"

#include "LexoServices/api/BackendReachability.h"
#include "LexoServices/sync/SyncEngining.h"

#include <QPointer>

namespace lexo {

// shownPresentation() casts between the two enums by number, so they must keep the same order.
static_assert(int(SyncStatusBarViewModel::Presentation::silent) == int(SyncPresentation::silent));
static_assert(int(SyncStatusBarViewModel::Presentation::offline) == int(SyncPresentation::offline));

SyncStatusBarViewModel::SyncStatusBarViewModel(
    SyncEngining &syncEngine, BackendReachability *reachability, QObject *parent)
    : QObject(parent)
    , m_syncEngine(syncEngine)
    , m_reachability(reachability)
{
    if (m_reachability)
        connect(
            m_reachability, &BackendReachability::changed, this, &SyncStatusBarViewModel::backendUnreachableChanged);
}

bool SyncStatusBarViewModel::backendUnreachable() const
{
    return m_reachability && m_reachability->isUnreachable();
}

SyncStatusBarViewModel::~SyncStatusBarViewModel() = default;

void SyncStatusBarViewModel::start()
{
    if (m_started)
        return;
    // Never cleared, so a second start() cannot replace m_stream while a read waits on it.
    m_started = true;
    (void)observe();
}

void SyncStatusBarViewModel::retry()
{
    m_syncEngine.reconnectNow();
}

QCoro::Task<> SyncStatusBarViewModel::observe()
{
    // The model may be destroyed during the wait, so this is checked after each co_await, before a
    // member is touched.
    const QPointer<SyncStatusBarViewModel> self(this);
    m_stream.emplace(m_syncEngine.presentationStream());
    for (;;) {
        QCoro::Task<std::optional<SyncPresentation>> reading = m_stream->next();
        const std::optional<SyncPresentation> value = co_await std::move(reading);
        if (!value || !self)
            co_return;
        setPresentation(*value);
    }
}

void SyncStatusBarViewModel::setPresentation(SyncPresentation presentation)
{
    if (presentation == m_presentation)
        return;
    m_presentation = presentation;
    Q_EMIT presentationChanged();
}

} // namespace lexo
