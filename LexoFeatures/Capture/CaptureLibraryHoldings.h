#pragma once

#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace lexo {

// What the library model knows of the groups the translations found the turns' words in: whether
// its groups are loaded, which of those names it lists, and the words of each such group whose every
// list it holds. A turn's "in the library" tag shows what this says of its word, or what its
// translation said while this knows nothing of the group.
struct CaptureLibraryHoldings {
    // False until the library's groups are loaded for this account: nothing is known of any group.
    bool groupsKnown = false;
    // Those of the names asked about that some group of the library bears.
    QSet<QString> groupNames;
    // Per group name, the words (folded) of every group of that name, once the library holds them all.
    QMap<QString, QSet<QString>> wordsByGroupName;

    // Whether the named group holds the word; none while the library does not know.
    [[nodiscard]] std::optional<bool> holds(const QString &groupName, const QString &word) const;
    // A word as the library's lists are compared: trimmed, without case.
    [[nodiscard]] static QString folded(const QString &word);

    friend bool operator==(const CaptureLibraryHoldings &, const CaptureLibraryHoldings &) = default;
};

} // namespace lexo
