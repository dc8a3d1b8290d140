#pragma once

#include "LexoFeatures/Capture/CaptureLibraryClaim.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

namespace lexo {

// What the library model knows of the groups the timeline's turns ask about: whether its groups are
// loaded, its groups (id and name now, in its order), and the words of each asked group whose list it
// holds. A turn's "in the library" tag shows what this says of its word and group, or what its
// translation said while this knows nothing.
struct CaptureLibraryHoldings {
    // False until the library's groups are loaded for this account: nothing is known of any group.
    bool groupsKnown = false;
    // The library's groups as it lists them: id, then name.
    QList<std::pair<QString, QString>> groups;
    // Per group id, its words (folded), for the asked groups whose list the library holds.
    QMap<QString, QSet<QString>> wordsByGroup;

    // Whether the group holds the word; none while the library does not know.
    [[nodiscard]] std::optional<bool> holds(const QString &groupID, const QString &word) const;
    // The group's name now; none once the library lists no such group (or knows none).
    [[nodiscard]] std::optional<QString> nameOf(const QString &groupID) const;
    // The claim as the library lets it stand now: a name becomes the id of the group of that name
    // that holds the word (else the first of that name, once the lists of all of them are known); an
    // open claim becomes the first group that holds the word once every list is known, or none when
    // no group holds it; a group that no longer holds the word (or is gone) gives way to the first
    // group that holds it now, if one does. Unchanged while the library does not know enough.
    [[nodiscard]] std::optional<CaptureLibraryClaim> settled(
        const CaptureLibraryClaim &claim, const QString &word) const;
    // The first group, in the library's order, whose held list holds the word: id, then name.
    [[nodiscard]] std::optional<std::pair<QString, QString>> holderOf(const QString &word) const;
    // A word as the library's lists are compared: trimmed, without case.
    [[nodiscard]] static QString folded(const QString &word);

    friend bool operator==(const CaptureLibraryHoldings &, const CaptureLibraryHoldings &) = default;
};

} // namespace lexo
