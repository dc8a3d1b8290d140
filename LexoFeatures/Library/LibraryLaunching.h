#pragma once

#include "LexoServices/account/SignOutResetting.h"

#include <QCoro/QCoroTask>

#include <QString>

#include <optional>

namespace lexo {

// What the shell needs of the app-wide library model: the loads of the launch, the live sync it
// starts once a user is known, the sign-out reset (forgetting the account's groups and words) and the
// share slug of an opened link. The library view model implements it; tests use a fake.
class LibraryLaunching : public SignOutResetting {
public:
    // Cache first; with `force` false returns at once when groups are held. Never throws.
    virtual QCoro::Task<> loadGroups(bool force) = 0;
    // Replaces the groups with the server's list; never throws.
    virtual QCoro::Task<> refreshGroups() = 0;
    // Keeps a selection that still exists, else selects the preferred group, else a default one.
    virtual void ensureSelection(const std::optional<QString> &preferredID) = 0;
    [[nodiscard]] virtual const std::optional<QString> &selectedGroupID() const = 0;
    // Cache first; never throws.
    virtual QCoro::Task<> loadWords(QString groupID, bool force) = 0;
    // Follows the live sync from now on; a second call does nothing.
    virtual void startLiveSync() = 0;
    // A share code or slug for the library screen to take up.
    virtual void setPendingShareSlug(const std::optional<QString> &slug) = 0;
};

} // namespace lexo
