/*
 * Brings the timeline's claims and the library's contents together. Changes on either side lead to
 * update, which gathers what the library holds at that moment and passes it to the timeline. Lists
 * that are lacking are read by coroutines that call update again when they finish, so the answer
 * fills in over several rounds. Two sets keep these rounds from repeating a read that is under way
 * or that brought nothing.
 */
#include "LexoFeatures/Capture/CaptureLibraryPresence.h"

#include "LexoFeatures/Capture/CaptureTimeline.h"
#include "LexoFeatures/Groups/LibraryWords.h"

#include <QPointer>

#include <algorithm>

namespace lexo {

CaptureLibraryPresence::CaptureLibraryPresence(CaptureTimeline &timeline, LibraryWords &library, QObject *parent)
    : QObject(parent)
    , m_timeline(timeline)
    , m_library(library)
{
    connect(&m_timeline, &CaptureTimeline::changed, this, &CaptureLibraryPresence::update);
    connect(&m_library, &LibraryWords::groupsChanged, this, &CaptureLibraryPresence::libraryChanged);
    connect(&m_library, &LibraryWords::groupsLoadedChanged, this, &CaptureLibraryPresence::libraryChanged);
    const QPointer<CaptureLibraryPresence> self(this);
    m_contentObserver = m_library.addContentObserver([self] {
        if (self)
            self->libraryChanged();
    });
    update();
}

CaptureLibraryPresence::~CaptureLibraryPresence()
{
    // Unlike the signal connections, which end with this object, the content observer has to be
    // removed by its id.
    m_library.removeContentObserver(m_contentObserver);
}

CaptureLibraryHoldings CaptureLibraryPresence::holdings()
{
    CaptureLibraryHoldings holdings;
    const QList<std::pair<CaptureLibraryClaim, QString>> claims = m_timeline.libraryClaims();
    // Without claims the library is not asked to read anything.
    if (claims.isEmpty())
        return holdings;
    holdings.groupsKnown = m_library.groupsLoaded();
    if (!holdings.groupsKnown) {
        if (mayRead(QString()))
            (void)loadGroups();
        return holdings;
    }
    // The groups asked about: by id, by name, or all of them for an open claim.
    QSet<QString> ids;
    QSet<QString> names;
    bool everyGroup = false;
    for (const auto &[claim, word] : claims) {
        if (claim.groupID)
            ids.insert(*claim.groupID);
        else if (claim.groupName)
            names.insert(*claim.groupName);
        else
            everyGroup = true;
    }
    const auto asked = [&](const LibraryGroupResponse &group) {
        return everyGroup || ids.contains(group.id) || names.contains(group.name);
    };
    // A copy: a read the loops start may change the library's list.
    const QList<LibraryGroupResponse> groups = m_library.groups();
    for (const LibraryGroupResponse &group : groups) {
        // Groups nobody asked about are listed too, so that nameOf can tell a deleted group from
        // one whose words are unknown.
        holdings.groups.append({ group.id, group.name });
        if (asked(group))
            hold(group.id, holdings);
    }
    // A word its group no longer holds may be in another group now: every group is asked.
    const bool strayed = std::any_of(claims.cbegin(), claims.cend(), [&holdings](const auto &asking) {
        // Only a definite no counts: while the claimed group's list is unknown, the other groups
        // are not read on its account.
        return asking.first.groupID && holdings.holds(*asking.first.groupID, asking.second) == false;
    });
    if (strayed) {
        for (const LibraryGroupResponse &group : groups) {
            if (!asked(group))
                hold(group.id, holdings);
        }
    }
    return holdings;
}

void CaptureLibraryPresence::hold(const QString &groupID, CaptureLibraryHoldings &holdings)
{
    const auto words = m_library.wordsByGroup().constFind(groupID);
    if (words == m_library.wordsByGroup().cend()) {
        // Not held (never loaded, or dropped since): known once the library has read it.
        if (mayRead(groupID))
            (void)loadWords(groupID);
        return;
    }
    // The entry is made even when the list is empty, so an empty group counts as known to hold
    // nothing rather than as unknown.
    QSet<QString> &held = holdings.wordsByGroup[groupID];
    for (const LibraryWordResponse &word : *words)
        held.insert(CaptureLibraryHoldings::folded(word.content));
}

void CaptureLibraryPresence::update()
{
    m_timeline.followLibrary(holdings());
}

void CaptureLibraryPresence::libraryChanged()
{
    // The reads under way stay marked, so the update below does not start them a second time.
    m_unanswered.clear();
    update();
}

bool CaptureLibraryPresence::mayRead(const QString &groupID) const
{
    return !m_reading.contains(groupID) && !m_unanswered.contains(groupID);
}

QCoro::Task<> CaptureLibraryPresence::loadGroups()
{
    const QPointer<CaptureLibraryPresence> self(this);
    m_reading.insert(QString());
    QCoro::Task<> loading = m_library.loadGroups(false);
    co_await std::move(loading);
    if (!self)
        co_return;
    m_reading.remove(QString());
    // Judged by what the library holds after the read. Without this mark the update below would
    // start the same read again, over and over.
    if (!m_library.groupsLoaded())
        m_unanswered.insert(QString());
    update();
}

// The id is taken by value because the coroutine needs it after the wait, when the caller's string
// may be gone.
QCoro::Task<> CaptureLibraryPresence::loadWords(QString groupID)
{
    const QPointer<CaptureLibraryPresence> self(this);
    // Marked before the read starts, so that a library change arriving during it does not start
    // another for the same group.
    m_reading.insert(groupID);
    QCoro::Task<> loading = m_library.loadWords(groupID, false);
    co_await std::move(loading);
    if (!self)
        co_return;
    m_reading.remove(groupID);
    if (!m_library.wordsByGroup().contains(groupID))
        m_unanswered.insert(groupID);
    update();
}

} // namespace lexo
