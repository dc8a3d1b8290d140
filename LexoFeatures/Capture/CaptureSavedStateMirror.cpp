/*
 * Sends the saved state of turns to the server through one queue per turn id, so that patches of
 * one turn go out one by one in call order while different turns do not wait for each other.
 */
#include "LexoFeatures/Capture/CaptureSavedStateMirror.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoServices/capture/CaptureSyncing.h"
#include "domain/errors/ErrorDescription.h"

#include <exception>

namespace lexo {

CaptureSavedStateMirror::CaptureSavedStateMirror(CaptureSyncing *captureSync)
    : m_captureSync(captureSync)
    , m_chains(std::make_shared<Chains>())
{
}

void CaptureSavedStateMirror::send(const QString &id, const std::optional<QString> &groupID,
    const std::optional<QString> &groupName, const std::optional<QString> &unitID)
{
    if (!m_captureSync)
        return;
    QList<Patch> &queue = m_chains->queues[id];
    queue.append(Patch { groupID, groupName, unitID });
    // A length of one means that no drain is running for this id, as a patch stays queued while it
    // is being sent. The drain shares ownership of the queues, so they outlive the mirror if need
    // be.
    if (queue.size() == 1)
        (void)drain(m_chains, m_captureSync, id);
}

QCoro::Task<> CaptureSavedStateMirror::drain(std::shared_ptr<Chains> chains, CaptureSyncing *captureSync, QString id)
{
    for (;;) {
        // A copy, since the queue may grow and move its storage during the wait.
        const Patch patch = chains->queues.value(id).first();
        try {
            QCoro::Task<void> patching = captureSync->patchTurnSaved(id, patch.groupID, patch.groupName, patch.unitID);
            co_await std::move(patching);
        } catch (...) {
            // Any failure, whatever was thrown, lets the next patch of the queue go.
            LexoLog::error(LexoLog::network(), u"Capture turn saved-sync failed · %{public}s",
                { errorDescription(std::current_exception()) });
        }
        // Looked up afresh, because sends during the wait may have changed the map.
        QList<Patch> &queue = chains->queues[id];
        queue.removeFirst();
        if (queue.isEmpty()) {
            chains->queues.remove(id);
            co_return;
        }
    }
}

} // namespace lexo
