#pragma once

#include "LexoFeatures/Capture/CaptureLibraryHoldings.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

namespace lexo {

class CaptureTimeline;
class LibraryWords;

// Keeps the timeline's "in the library" tags on what the library model holds: for the groups the
// translations found the unsaved turns' words in (by id once matched, by name before; every group for
// a turn cached before the timeline kept this, and for a word its group no longer holds), it has the
// library load their word lists (its cache first, then the server) and tells the timeline the
// library's groups and what those lists hold, again on every change of the library's groups or
// content (a rename or deletion in the library screen, another device's change through the live
// events, a write from another screen) and of the timeline's claims.
class CaptureLibraryPresence final : public QObject {
    Q_OBJECT

public:
    // Both outlive this.
    CaptureLibraryPresence(CaptureTimeline &timeline, LibraryWords &library, QObject *parent = nullptr);
    ~CaptureLibraryPresence() override;

private:
    // What the library holds now of the groups the timeline's turns name; asks it for what it lacks.
    [[nodiscard]] CaptureLibraryHoldings holdings();
    // Puts the group's words as the library holds them into `holdings`, or asks the library to read
    // them when it holds none.
    void hold(const QString &groupID, CaptureLibraryHoldings &holdings);
    void update();
    // The library changed: a load that ended without an answer may be asked for again.
    void libraryChanged();
    // Whether a read of the group's words (the groups: "") may start now.
    [[nodiscard]] bool mayRead(const QString &groupID) const;
    QCoro::Task<> loadGroups();
    QCoro::Task<> loadWords(QString groupID);

    CaptureTimeline &m_timeline;
    LibraryWords &m_library;
    QUuid m_contentObserver;
    // What this asked the library to read, by group id (the groups: ""): the reads on their way, and
    // those that ended without an answer, not asked for again until the library changes.
    QSet<QString> m_reading;
    QSet<QString> m_unanswered;
};

} // namespace lexo
