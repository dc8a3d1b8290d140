#pragma once

#include "domain/library/LibraryGroupResponse.h"

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// The drills' group rules over the library's group list.
class PracticeGroupChoice {
public:
    PracticeGroupChoice() = delete;

    // The group a drill opens on: the last group any drill used while the library still lists it,
    // else the inbox ("收集箱"), else the first group; none without groups.
    [[nodiscard]] static std::optional<LibraryGroupResponse> initialGroup(
        const QList<LibraryGroupResponse> &groups, const std::optional<QString> &lastGroupID);
    // The name of the listed group with this id; none for no id or one no longer listed.
    [[nodiscard]] static std::optional<QString> nameOf(
        const QList<LibraryGroupResponse> &groups, const std::optional<QString> &groupID);
};

} // namespace lexo
