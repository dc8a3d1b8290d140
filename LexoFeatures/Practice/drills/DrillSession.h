#pragma once

#include "LexoFeatures/Practice/drills/DrillGroup.h"
#include "LexoFeatures/Practice/drills/PracticeGroupList.h"
#include "LexoFeatures/Practice/drills/PracticeItem.h"
#include "LexoPlatform/ErrorState.h"
#include "LexoServices/streams/IntentSlot.h"
#include "domain/library/LibraryGroupResponse.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace lexo {

class LibraryWords;
class PracticeArchiveStore;
class UserDefaults;

// What every drill does around its own practice: offers the library's groups, picks the group it
// opens on (the group it is on while the library lists it, else the last group any drill used while
// the library still lists it, else the inbox, else the first), keeps the selected group, and knows
// where the drill stands. Opening a group runs the drill's own part (`OpenGroup`); only the newest of
// overlapping starts and selections lands. It watches the library and the archive for the drill,
// tells it when the library let go of the account (which the library does at every change of user:
// a sign-out, a sign-in over another user), and once the library holds the next account's groups.
//
// A drill owns one and shows it to QML as `session`; the drill reports through settle() whether the
// opened group has anything to practise.
class DrillSession final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by its drill")
    Q_PROPERTY(QList<lexo::DrillGroup> groups READ groupValues NOTIFY groupsChanged)
    // No id without a selection; no name while the groups do not list it.
    Q_PROPERTY(lexo::DrillGroup selectedGroup READ selectedGroup NOTIFY selectedGroupChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    // The library's groups could not load for want of a session: the screen says so in place of an
    // empty library. The default state otherwise.
    Q_PROPERTY(lexo::ErrorState missingSession READ missingSession NOTIFY missingSessionChanged)

public:
    // The groups are loading; no group is selected (the screen offers a picker); the selected group
    // has nothing left to practise; the drill runs.
    enum class State { loadingGroups, pickingGroup, empty, running };
    Q_ENUM(State)
    // The group the drill opens on by itself, or one the learner picked.
    enum class Opening { initial, picked };
    // The drill's part in opening the selected group; it checks `ticket` after every await.
    using OpenGroup = std::function<QCoro::Task<>(QString groupID, Opening opening, IntentSlot::Ticket ticket)>;

    // The references outlive the session. Observes the library and the archive; loads nothing.
    DrillSession(
        LibraryWords &library, PracticeArchiveStore &archive, UserDefaults &defaults, QObject *parent = nullptr);
    ~DrillSession() override;

    // Set once by the owning drill, before anything starts.
    void setOpenGroup(OpenGroup open) { m_openGroup = std::move(open); }

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] ErrorState missingSession() const;
    [[nodiscard]] const QList<LibraryGroupResponse> &groups() const { return m_groups.groups(); }
    [[nodiscard]] const std::optional<QString> &selectedID() const { return m_groups.selectedID(); }
    [[nodiscard]] std::optional<QString> selectedName() const { return m_groups.selectedName(); }
    [[nodiscard]] DrillGroup selectedGroup() const { return m_groups.selected(); }
    [[nodiscard]] QList<DrillGroup> groupValues() const { return m_groups.values(); }
    // A selection is loading its group: the drill leaves library changes to it.
    [[nodiscard]] bool isOpening() const { return m_opening; }

    // Loads the groups and opens the starting one; a running drill continues untouched.
    // The starting group: the selected one while the library lists it (also when it has nothing to
    // practise), else the last group any drill used, the inbox or the first.
    Q_INVOKABLE void start() { (void)runStart(); }
    QCoro::Task<> runStart();
    // Opens the group as a new session.
    Q_INVOKABLE void select(const QString &groupID) { (void)runSelect(groupID); }
    QCoro::Task<> runSelect(QString groupID);
    // start(), also while the drill runs (a retry).
    Q_INVOKABLE void reload() { (void)runReload(); }
    QCoro::Task<> runReload();
    // Ends the session for the picker: the selection goes and a start or selection still loading
    // lands nowhere; left() tells the drill.
    Q_INVOKABLE void leave();

    // For the drill's part: refreshes the archived items, then loads the group's words into the
    // library. True when both ended while the ticket was still current.
    [[nodiscard]] QCoro::Task<bool> loadWords(QString groupID, IntentSlot::Ticket ticket);
    // The opened group has items to practise (running) or none (empty).
    void settle(bool hasItems);
    // The group the next drill to start opens on.
    void remember(const QString &groupID);
    // What a running drill practises once the library changed: the selected group's items as the
    // library holds them now, in library order or, for a drill in random order, in the order of
    // `current` (the items still there keep their places, with their new values) with new items
    // after; none left once the library's groups no longer list the group (deleted). None when they
    // are the items of `current`, or while the library holds no list for a group it still lists (it
    // forgot the list: nothing is known to have changed).
    [[nodiscard]] std::optional<QList<PracticeItem>> changedItems(
        const QList<PracticeItem> &current, bool randomOrder) const;
    // Takes the library's groups again (done by itself whenever they change, so that a drill on a
    // group the library lists no more ends its round).
    void listLibraryGroups();

    // The account ended: leave(), and the groups offered go too.
    void forgetAccount();
    // The drill let go of the old account: nextAccountLoaded() follows once the library holds the
    // next account's groups. The library empties before the drills reset; a load that landed in
    // between counts too, while a drill reset on its own (the library never emptied) waits for the
    // library's next load.
    void awaitNextAccount();

Q_SIGNALS:
    void groupsChanged();
    void selectedGroupChanged();
    void stateChanged();
    void missingSessionChanged();
    // A start or reload began to load the groups (also when the state already was loadingGroups).
    void groupsLoading();
    // leave() ran.
    void left();
    // The library's content changed behind the screen's back.
    void libraryChanged();
    void archiveChanged();
    // The library let go of the account's groups and words (another user came, or the session
    // ended): the drill lets go of what it holds of them, as at a sign-out.
    void libraryEmptied();
    // After the drill let go of an account, the library holds the next account's groups: a screen
    // showing the drill starts it again.
    void nextAccountLoaded();

private:
    QCoro::Task<> open(QString groupID, Opening opening, IntentSlot::Ticket ticket);
    // Reads the group's words into the library again, then tells the drill of the library once more
    // while it still runs on that group.
    QCoro::Task<> holdSelectedWords(QString groupID);
    void libraryGroupsLoadedChanged();
    // A group is open: it has items to practise or has none (running or empty).
    [[nodiscard]] bool showsGroup() const;
    // The library holds its groups and lists the selected one no more.
    [[nodiscard]] bool isSelectedGroupGone() const;
    void setState(State state);
    void setGroups(QList<LibraryGroupResponse> groups);
    void setSelectedID(const std::optional<QString> &groupID);

    LibraryWords &m_library;
    PracticeArchiveStore &m_archive;
    UserDefaults &m_defaults;
    OpenGroup m_openGroup;
    QUuid m_libraryObserver;

    State m_state = State::loadingGroups;
    PracticeGroupList m_groups;
    bool m_opening = false;
    // The library emptied (a sign-out) and its groups were not yet handed on.
    bool m_libraryEmptied = false;
    bool m_awaitingNextAccount = false;
    IntentSlot m_intent { this };
};

} // namespace lexo
