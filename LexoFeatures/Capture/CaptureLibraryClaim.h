#pragma once

#include <QString>

#include <optional>

namespace lexo {

// What the timeline asks the library about an unsaved turn's word: the group a translation found it
// in, by the name the translation gave, and by its id once the library listed a group of that name
// (the id follows the group through a rename). A turn cached before the timeline kept this has
// neither: every group of the library is asked.
struct CaptureLibraryClaim {
    std::optional<QString> groupName;
    std::optional<QString> groupID;

    friend bool operator==(const CaptureLibraryClaim &, const CaptureLibraryClaim &) = default;

    // Every group is asked: nothing is known of the word's group.
    [[nodiscard]] bool isOpen() const { return !groupName && !groupID; }
};

} // namespace lexo
