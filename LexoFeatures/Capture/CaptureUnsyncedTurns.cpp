/*
 * Holds unsynced turns by id and moves each through the states of its post. add() enters a turn as
 * inFlight and seed() as failed; posted() and failed() record how a post ended; merge() drops
 * turns or puts failed ones back to inFlight. The caller has to report the end of each repost,
 * since a turn left inFlight is neither posted again nor taken for deleted.
 */
#include "LexoFeatures/Capture/CaptureUnsyncedTurns.h"

#include "LexoFeatures/Capture/CaptureMappings.h"

#include <QSet>

namespace lexo {

std::optional<CaptureTurnWire> CaptureUnsyncedTurns::wire(const QString &id) const
{
    const auto found = m_turns.constFind(id);
    if (found == m_turns.cend())
        return std::nullopt;
    return found->wire;
}

void CaptureUnsyncedTurns::add(const CaptureTurnWire &wire)
{
    m_turns.insert(wire.clientId, Turn { wire, Turn::Post::inFlight, 0 });
}

void CaptureUnsyncedTurns::seed(const QList<CaptureTurnWire> &cached)
{
    for (const CaptureTurnWire &turn : cached) {
        // Entered as failed because no post is running for a cached turn, which makes the next
        // merge() repost it.
        if (!turn.synced && !m_turns.contains(turn.clientId))
            m_turns.insert(turn.clientId, Turn { turn, Turn::Post::failed, 0 });
    }
}

bool CaptureUnsyncedTurns::posted(const QString &id, quint64 fetchSerial)
{
    const auto found = m_turns.find(id);
    if (found == m_turns.end())
        return false;
    found->post = Turn::Post::posted;
    found->postedAtFetch = fetchSerial;
    return true;
}

bool CaptureUnsyncedTurns::failed(const QString &id)
{
    const auto found = m_turns.find(id);
    if (found == m_turns.end())
        return false;
    found->post = Turn::Post::failed;
    return true;
}

void CaptureUnsyncedTurns::setSaved(const QString &id, const std::optional<QString> &groupID,
    const std::optional<QString> &groupName, const std::optional<QString> &unitID)
{
    const auto found = m_turns.find(id);
    if (found == m_turns.end())
        return;
    // All three fields are replaced together, so passing nullopt for them clears the saved mark.
    found->wire.savedGroupId = groupID;
    found->wire.savedGroupName = groupName;
    found->wire.savedUnitId = unitID;
}

CaptureUnsyncedTurns::Merge CaptureUnsyncedTurns::merge(const QList<CaptureTurnWire> &fetched, quint64 fetchSerial)
{
    QSet<QString> fetchedIDs;
    fetchedIDs.reserve(fetched.size());
    for (const CaptureTurnWire &turn : fetched)
        fetchedIDs.insert(turn.clientId);

    Merge merge { fetched, {}, {} };
    for (auto it = m_turns.begin(); it != m_turns.end();) {
        const bool confirmed = fetchedIDs.contains(it.key());
        // Posted before this fetch began and still missing: deleted on another device.
        const bool gone = it->post == Turn::Post::posted && fetchSerial > it->postedAtFetch;
        // For a post recorded at fetch count 3, fetch 3 may have read the server before the turn
        // arrived, so its absence proves nothing and the turn stays. Fetch 4 without the turn
        // drops it.
        if (confirmed || gone) {
            it = m_turns.erase(it);
            continue;
        }
        merge.turns.append(it->wire);
        merge.unconfirmed.append(it->wire);
        if (it->post == Turn::Post::failed) {
            // Set before the payload is handed out, so that another merge() during the repost does
            // not send the turn twice.
            it->post = Turn::Post::inFlight;
            merge.reposts.append(CaptureMappings::repostPayload(it->wire));
        }
        ++it;
    }
    return merge;
}

} // namespace lexo
