/*
 * Keeps this device's saves in a map by turn id and reconciles them with each list of turns
 * fetched from the server. Entries come in through begin() or seed(); end() only clears the
 * running flag, so an entry outlives its upload. It leaves through merge(), remove() or clear().
 */
#include "LexoFeatures/Capture/CaptureUnconfirmedSaves.h"

#include <QSet>

namespace lexo {

std::optional<CaptureUnconfirmedSaves::Save> CaptureUnconfirmedSaves::save(const QString &id) const
{
    const auto found = m_saves.constFind(id);
    if (found == m_saves.cend())
        return std::nullopt;
    return *found;
}

void CaptureUnconfirmedSaves::begin(const QString &id, const QString &groupID, const QString &groupName)
{
    // Replaces an entry already held for this id, so saving a turn again takes the new group and
    // counts as running.
    m_saves.insert(id, Save { groupID, groupName, true });
}

void CaptureUnconfirmedSaves::end(const QString &id)
{
    const auto found = m_saves.find(id);
    if (found != m_saves.end())
        found->running = false;
}

void CaptureUnconfirmedSaves::seed(const QList<CaptureTurnWire> &cached)
{
    for (const CaptureTurnWire &turn : cached) {
        // A held entry wins over the cached row: otherwise seeding could mark a running save as
        // stopped.
        if (turn.savedGroupId && !turn.savedUnitId && !m_saves.contains(turn.clientId))
            m_saves.insert(turn.clientId, Save { *turn.savedGroupId, turn.savedGroupName.value_or(QString()), false });
    }
}

CaptureTurnWire CaptureUnconfirmedSaves::marked(CaptureTurnWire turn, const Save &save)
{
    turn.savedGroupId = save.groupID;
    turn.savedGroupName = save.groupName;
    turn.savedUnitId.reset();
    return turn;
}

CaptureUnconfirmedSaves::Merge CaptureUnconfirmedSaves::merge(const QList<CaptureTurnWire> &fetched)
{
    Merge merge;
    merge.cacheRows.reserve(fetched.size());
    QSet<QString> present;
    for (const CaptureTurnWire &turn : fetched) {
        present.insert(turn.clientId);
        const auto found = m_saves.find(turn.clientId);
        if (found == m_saves.end()) {
            merge.cacheRows.append(turn);
            continue;
        }
        // Saved on the server, in this group or another one it was moved to since: settled there.
        if (turn.savedGroupId && turn.savedUnitId) {
            m_saves.erase(found);
            merge.cacheRows.append(turn);
            continue;
        }
        merge.cacheRows.append(marked(turn, *found));
        // The entry stays in the map after it is handed out, so later merges offer it again until
        // it is confirmed or removed.
        if (!found->running)
            merge.toSettle.insert(turn.clientId, *found);
    }
    // Running saves go too when their turn is absent; their later end() then finds no entry and
    // does nothing.
    m_saves.removeIf([&](const auto &entry) { return !present.contains(entry.key()); });
    return merge;
}

} // namespace lexo
