#pragma once

#include "LexoServices/streams/IntentSlot.h"
#include "domain/library/LibraryGroupResponse.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

#include <functional>

namespace lexo {

class LibraryViewModel;
class PracticeArchiveStore;
class UserDefaults;

// The loading a drill does when it opens a group.
class PracticeGroupLoad {
public:
    // A drill's own part in opening on the library's groups.
    struct Opening {
        // Takes the library's groups, once loaded, for the drill's group menu.
        std::function<void(QList<LibraryGroupResponse>)> listGroups;
        // There is no group to open on.
        std::function<void()> noGroup;
        // Opens the group the drill starts on.
        std::function<QCoro::Task<>(QString groupID)> openGroup;
    };

    PracticeGroupLoad() = delete;

    // Refreshes the archived items, then loads the group's words into the library. True when both ended
    // while the ticket was still current; a newer request that took over makes it false.
    [[nodiscard]] static QCoro::Task<bool> words(
        PracticeArchiveStore &archive, LibraryViewModel &library, QString groupID, IntentSlot::Ticket ticket);

    // Loads the library's groups, lists them, then opens the group the drills last used while the library
    // still lists it (see PracticeGroupChoice::initialGroup), or reports that there is none. Stops at
    // the load when a newer request took over meanwhile.
    [[nodiscard]] static QCoro::Task<> open(
        LibraryViewModel &library, const UserDefaults &defaults, IntentSlot::Ticket ticket, Opening opening);
};

} // namespace lexo
