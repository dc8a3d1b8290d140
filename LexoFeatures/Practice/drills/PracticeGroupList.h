#pragma once

#include "LexoFeatures/Practice/drills/DrillGroup.h"
#include "domain/library/LibraryGroupResponse.h"

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// The library groups a drill offers and the one it has selected, which the list need not hold (a
// group deleted elsewhere, or one chosen before the list came).
class PracticeGroupList {
public:
    [[nodiscard]] const QList<LibraryGroupResponse> &groups() const { return m_groups; }
    [[nodiscard]] const std::optional<QString> &selectedID() const { return m_selectedID; }
    // The selected group's name while the list holds it.
    [[nodiscard]] std::optional<QString> selectedName() const;
    // The groups as QML reads them.
    [[nodiscard]] QList<DrillGroup> values() const;
    // The selection as QML reads it: no id without one, no name while the list does not hold it.
    [[nodiscard]] DrillGroup selected() const;

    // Each true when the value changed.
    bool setGroups(QList<LibraryGroupResponse> groups);
    bool select(const std::optional<QString> &groupID);

private:
    QList<LibraryGroupResponse> m_groups;
    std::optional<QString> m_selectedID;
};

} // namespace lexo
