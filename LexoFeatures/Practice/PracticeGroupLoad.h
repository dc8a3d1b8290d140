#pragma once

#include "LexoServices/streams/IntentSlot.h"

#include <QCoro/QCoroTask>

#include <QString>

namespace lexo {

class LibraryViewModel;
class PracticeArchiveStore;

// The loading a drill does when it opens a group.
class PracticeGroupLoad {
public:
    PracticeGroupLoad() = delete;

    // Refreshes the archived items, then loads the group's words into the library. True when both ended
    // while the ticket was still current; a newer request that took over makes it false.
    [[nodiscard]] static QCoro::Task<bool> words(
        PracticeArchiveStore &archive, LibraryViewModel &library, QString groupID, IntentSlot::Ticket ticket);
};

} // namespace lexo
