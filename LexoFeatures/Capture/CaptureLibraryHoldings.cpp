/*
 * Answers from a copy of the library's groups and word lists whether a group holds a word, and
 * which group a turn's claim should name. An answer can be yes, no or not known, and settled moves
 * a claim only on definite answers. Nothing here loads or changes data.
 */
#include "LexoFeatures/Capture/CaptureLibraryHoldings.h"

namespace lexo {

std::optional<bool> CaptureLibraryHoldings::holds(const QString &groupID, const QString &word) const
{
    if (!groupsKnown)
        return std::nullopt;
    // An unlisted group is a definite no, even though it may have no word list here.
    if (!nameOf(groupID))
        return false;
    const auto words = wordsByGroup.constFind(groupID);
    if (words == wordsByGroup.cend())
        return std::nullopt;
    return words->contains(folded(word));
}

std::optional<QString> CaptureLibraryHoldings::nameOf(const QString &groupID) const
{
    for (const auto &[id, name] : groups) {
        if (id == groupID)
            return name;
    }
    return std::nullopt;
}

std::optional<CaptureLibraryClaim> CaptureLibraryHoldings::settled(
    const CaptureLibraryClaim &claim, const QString &word) const
{
    if (!groupsKnown)
        return claim;
    if (claim.groupID) {
        // An empty optional differs from false, so a group whose list is not known keeps its
        // claim.
        if (holds(*claim.groupID, word) != false)
            return claim;
        // The word left the group (or the group went): it stands of the group that holds it now.
        if (const std::optional<std::pair<QString, QString>> holder = holderOf(word))
            return CaptureLibraryClaim { holder->second, holder->first };
        return claim;
    }
    std::optional<std::pair<QString, QString>> first;
    bool allKnown = true;
    for (const auto &group : groups) {
        if (claim.groupName && group.second != *claim.groupName)
            continue;
        if (!first)
            first = group;
        const std::optional<bool> held = holds(group.first, word);
        // A definite yes ends the search, even if the list of an earlier group is unknown.
        if (held == true)
            return CaptureLibraryClaim { group.second, group.first };
        // With one group that lacks the word and another whose list is unknown, this turns false
        // and the claim stays as it was.
        allKnown = allKnown && held.has_value();
    }
    if (!allKnown)
        return claim;
    // Also reached when the library has no groups at all.
    if (claim.isOpen())
        return std::nullopt;
    // No group of the name holds the word: the first of them is the one the translation meant.
    if (first)
        return CaptureLibraryClaim { first->second, first->first };
    return claim;
}

std::optional<std::pair<QString, QString>> CaptureLibraryHoldings::holderOf(const QString &word) const
{
    for (const auto &group : groups) {
        if (holds(group.first, word) == true)
            return group;
    }
    return std::nullopt;
}

QString CaptureLibraryHoldings::folded(const QString &word)
{
    return word.trimmed().toCaseFolded();
}

} // namespace lexo
