#pragma once

#include <QString>

#include <optional>

namespace lexo {

// One row of the card tag-systems sheet: a tag system, whether cards of the tab's kind show it, and
// whether the opened word has a tag of it (lit) with what that tag says. Identified by its key.
struct TagSystemsSheetItem {
    QString key;
    QString label;
    std::optional<QString> description;
    bool enabled = true;
    bool hit = false;
    std::optional<QString> value;

    friend bool operator==(const TagSystemsSheetItem &, const TagSystemsSheetItem &) = default;
};

} // namespace lexo
