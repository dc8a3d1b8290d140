#include "LexoFeatures/Practice/drills/DrillSession.h"

#include "LexoFeatures/Groups/LibraryWords.h"
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"
#include "LexoFeatures/Practice/drills/PracticeGroupChoice.h"
#include "LexoPlatform/UserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace lexo {

DrillSession::DrillSession(
    LibraryWords &library, PracticeArchiveStore &archive, UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_library(library)
    , m_archive(archive)
    , m_defaults(defaults)
{
    connect(&m_archive, &PracticeArchiveStore::archivedIdsChanged, this, &DrillSession::archiveChanged);
    connect(&m_library, &LibraryWords::groupsLoadedChanged, this, &DrillSession::libraryGroupsLoadedChanged);
    // The pickers offer the groups as the library holds them: created, renamed and deleted ones too.
    connect(&m_library, &LibraryWords::groupsChanged, this, &DrillSession::listLibraryGroups);
    connect(&m_library, &LibraryWords::missingSessionChanged, this, &DrillSession::missingSessionChanged);
    // Removed in the destructor: the library outlives every drill.
    m_libraryObserver = m_library.addContentObserver([this] {
        Q_EMIT libraryChanged();
        // A reconnect keeps only the library screen's list: the drill's group is read again, also
        // while it has nothing to practise, so that a word saved there later reaches the drill. (A
        // deleted group has ended the drill's round by now.) A library emptied for a sign-out lists
        // no group: nothing of the old account is read again.
        if (showsGroup() && !m_opening && selectedID() && m_library.groupsLoaded() && !isSelectedGroupGone()
            && !m_library.wordsByGroup().contains(*selectedID()))
            (void)holdSelectedWords(*selectedID());
    });
}

DrillSession::~DrillSession()
{
    m_library.removeContentObserver(m_libraryObserver);
}

ErrorState DrillSession::missingSession() const
{
    return m_library.missingSession();
}

QCoro::Task<> DrillSession::runStart()
{
    if (m_state == State::running)
        co_return;
    QCoro::Task<> reloading = runReload();
    co_await std::move(reloading);
}

QCoro::Task<> DrillSession::runReload()
{
    const IntentSlot::Ticket ticket = m_intent.begin();
    setState(State::loadingGroups);
    Q_EMIT groupsLoading();
    QCoro::Task<> loading = m_library.loadGroups(false);
    co_await std::move(loading);
    if (!ticket.isCurrent())
        co_return;
    listLibraryGroups();
    // The group the learner is on stays chosen while the library lists it, emptied or not.
    std::optional<QString> groupID = selectedName() ? selectedID() : std::nullopt;
    if (!groupID) {
        if (const std::optional<LibraryGroupResponse> initial
            = PracticeGroupChoice::initialGroup(groups(), m_defaults.string(LexoSettingsKeys::practiceLastGroupID)))
            groupID = initial->id;
    }
    if (!groupID) {
        setState(State::pickingGroup);
        co_return;
    }
    QCoro::Task<> opened = open(*groupID, Opening::initial, ticket);
    co_await std::move(opened);
}

QCoro::Task<> DrillSession::runSelect(QString groupID)
{
    const IntentSlot::Ticket ticket = m_intent.begin();
    QCoro::Task<> opened = open(std::move(groupID), Opening::picked, ticket);
    co_await std::move(opened);
}

QCoro::Task<> DrillSession::open(QString groupID, Opening opening, IntentSlot::Ticket ticket)
{
    m_opening = true;
    setSelectedID(groupID);
    if (!m_openGroup)
        co_return;
    QCoro::Task<> opened = m_openGroup(std::move(groupID), opening, ticket);
    co_await std::move(opened);
    // A newer start or selection that took over clears the flag itself.
    if (ticket.isCurrent())
        m_opening = false;
}

void DrillSession::leave()
{
    // A selection still loading would otherwise open its group behind the picker.
    m_intent.cancel();
    m_opening = false;
    setSelectedID(std::nullopt);
    setState(State::pickingGroup);
    Q_EMIT left();
}

QCoro::Task<bool> DrillSession::loadWords(QString groupID, IntentSlot::Ticket ticket)
{
    QCoro::Task<> refreshing = m_archive.refresh();
    co_await std::move(refreshing);
    if (!ticket.isCurrent())
        co_return false;
    QCoro::Task<> loading = m_library.loadWords(groupID, false);
    co_await std::move(loading);
    co_return ticket.isCurrent();
}

void DrillSession::settle(bool hasItems)
{
    setState(hasItems ? State::running : State::empty);
}

void DrillSession::remember(const QString &groupID)
{
    m_defaults.setValue(LexoSettingsKeys::practiceLastGroupID, groupID);
}

std::optional<QList<PracticeItem>> DrillSession::changedItems(
    const QList<PracticeItem> &current, bool randomOrder) const
{
    const std::optional<QString> &groupID = selectedID();
    if (!groupID)
        return std::nullopt;
    // A deleted group has nothing left to practise.
    const bool gone = isSelectedGroupGone();
    const auto held = m_library.wordsByGroup().constFind(*groupID);
    if (!gone && held == m_library.wordsByGroup().cend())
        return std::nullopt;
    QList<PracticeItem> fresh = gone ? QList<PracticeItem>() : PracticeItem::fromWords(*held, false);
    if (randomOrder)
        fresh = PracticeItem::keptInOrder(current, fresh);
    if (fresh == current)
        return std::nullopt;
    return fresh;
}

QCoro::Task<> DrillSession::holdSelectedWords(QString groupID)
{
    const QPointer<DrillSession> self(this);
    QCoro::Task<> loading = m_library.loadWords(groupID, false);
    co_await std::move(loading);
    if (self && showsGroup() && selectedID() == groupID && m_library.wordsByGroup().contains(groupID))
        Q_EMIT libraryChanged();
}

void DrillSession::listLibraryGroups()
{
    setGroups(m_library.groups());
}

bool DrillSession::showsGroup() const
{
    return m_state == State::running || m_state == State::empty;
}

bool DrillSession::isSelectedGroupGone() const
{
    if (!selectedID() || !m_library.groupsLoaded())
        return false;
    const QList<LibraryGroupResponse> &groups = m_library.groups();
    return std::none_of(groups.cbegin(), groups.cend(),
        [this](const LibraryGroupResponse &group) { return group.id == *selectedID(); });
}

void DrillSession::forgetAccount()
{
    leave();
    setGroups({});
}

void DrillSession::awaitNextAccount()
{
    if (m_libraryEmptied && m_library.groupsLoaded()) {
        m_libraryEmptied = false;
        Q_EMIT nextAccountLoaded();
        return;
    }
    m_awaitingNextAccount = true;
}

void DrillSession::libraryGroupsLoadedChanged()
{
    if (!m_library.groupsLoaded()) {
        // The library let go of the account (a sign-out, or another user came): so does the drill.
        m_libraryEmptied = true;
        Q_EMIT libraryEmptied();
        return;
    }
    if (!m_awaitingNextAccount)
        return;
    m_awaitingNextAccount = false;
    m_libraryEmptied = false;
    Q_EMIT nextAccountLoaded();
}

void DrillSession::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void DrillSession::setGroups(QList<LibraryGroupResponse> groups)
{
    if (!m_groups.setGroups(std::move(groups)))
        return;
    Q_EMIT groupsChanged();
    // The selection's name follows the list.
    Q_EMIT selectedGroupChanged();
}

void DrillSession::setSelectedID(const std::optional<QString> &groupID)
{
    if (!m_groups.select(groupID))
        return;
    Q_EMIT selectedGroupChanged();
}

} // namespace lexo
