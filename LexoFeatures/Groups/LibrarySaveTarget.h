#pragma once

#include "domain/library/LibraryGroupResponse.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace lexo {

class LibraryGroupsProviding;

// Where a save no one picked a group for goes: the group used last while the library lists it (the
// library's groups are read again once when they do not: it may be new), else the inbox, else the
// library's first group; none while the library has no group (the caller asks the user). A group used
// last that was deleted, here or on another device, is so passed over and never sent. The translate
// screen's bookmark and automatic save and the chat card's bookmark resolve their group here.
class LibrarySaveTarget final {
public:
    // None also when the library went away meanwhile.
    static QCoro::Task<std::optional<LibraryGroupResponse>> resolve(
        QPointer<LibraryGroupsProviding> library, QString lastUsedID);

private:
    [[nodiscard]] static std::optional<LibraryGroupResponse> withID(
        const QList<LibraryGroupResponse> &groups, const QString &id);
    // The inbox, else the first group.
    [[nodiscard]] static std::optional<LibraryGroupResponse> fallback(const QList<LibraryGroupResponse> &groups);
};

} // namespace lexo
