#include "LexoFeatures/Shell/SyncStatusBarViewModel.h"

#include "LexoServices/sync/SyncEngining.h"

#include <QPointer>

namespace lexo {

SyncStatusBarViewModel::SyncStatusBarViewModel(SyncEngining &syncEngine, QObject *parent)
    : QObject(parent)
    , m_syncEngine(syncEngine)
{
}

SyncStatusBarViewModel::~SyncStatusBarViewModel() = default;

QString SyncStatusBarViewModel::presentationName() const
{
    switch (m_presentation) {
    case SyncPresentation::silent:
        return QStringLiteral("silent");
    case SyncPresentation::connecting:
        return QStringLiteral("connecting");
    case SyncPresentation::degraded:
        return QStringLiteral("degraded");
    case SyncPresentation::offline:
        return QStringLiteral("offline");
    }
    return QStringLiteral("silent");
}

void SyncStatusBarViewModel::start()
{
    if (m_started)
        return;
    m_started = true;
    Q_EMIT isObservingChanged();
    (void)observe();
}

void SyncStatusBarViewModel::retry()
{
    m_syncEngine.reconnectNow();
}

QCoro::Task<> SyncStatusBarViewModel::observe()
{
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
