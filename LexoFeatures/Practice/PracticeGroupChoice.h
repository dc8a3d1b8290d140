#pragma once

#include "domain/library/LibraryGroupResponse.h"

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// The group a drill opens on: the last group any drill used while the library still lists it, else
// the inbox ("收集箱"), else the first group; none without groups.
class PracticeGroupChoice {
public:
    PracticeGroupChoice() = delete;

    [[nodiscard]] static std::optional<LibraryGroupResponse> initialGroup(
        const QList<LibraryGroupResponse> &groups, const std::optional<QString> &lastGroupID);
};

} // namespace lexo
