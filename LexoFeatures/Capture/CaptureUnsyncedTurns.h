#pragma once

#include "domain/capture/CaptureTurnUpsertPayload.h"
#include "domain/capture/CaptureTurnWire.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace lexo {

// The turns finished on this device that the server has not confirmed yet, and whether each is being
// posted, was posted, or failed to be. A restore that shows a turn confirms it; one that began after
// a successful post and still lacks the turn means another device deleted it; a turn whose post
// failed (or a cached turn never confirmed) is posted again after the next restore.
class CaptureUnsyncedTurns {
public:
    // What a restore shows and does with the server's turns.
    struct Merge {
        // The server's turns, then the unconfirmed ones.
        QList<CaptureTurnWire> turns;
        QList<CaptureTurnWire> unconfirmed;
        // The turns to post again; they count as being posted from here.
        QList<CaptureTurnUpsertPayload> reposts;
    };

    [[nodiscard]] std::optional<CaptureTurnWire> wire(const QString &id) const;

    // A turn just finished, its post on its way.
    void add(const CaptureTurnWire &wire);
    // The cached turns: those never confirmed and not held yet are posted again after the next restore.
    void seed(const QList<CaptureTurnWire> &cached);
    // The post of a held turn ended; `fetchSerial` counts the fetches begun so far. False when the
    // turn is not held (confirmed, deleted or signed out meanwhile).
    bool posted(const QString &id, quint64 fetchSerial);
    bool failed(const QString &id);
    void setSaved(const QString &id, const std::optional<QString> &groupID, const std::optional<QString> &groupName,
        const std::optional<QString> &unitID);
    void remove(const QString &id) { m_turns.remove(id); }
    void clear() { m_turns.clear(); }

    // The fetch numbered `fetchSerial` brought `fetched`: confirmed and deleted turns are dropped.
    [[nodiscard]] Merge merge(const QList<CaptureTurnWire> &fetched, quint64 fetchSerial);

private:
    struct Turn {
        enum class Post { inFlight, failed, posted };
        CaptureTurnWire wire;
        Post post = Post::inFlight;
        // The fetch count when the post succeeded: a later fetch without the turn means it is gone.
        quint64 postedAtFetch = 0;
    };

    QMap<QString, Turn> m_turns;
};

} // namespace lexo
