#include "LexoFeatures/Capture/CaptureLibraryHoldings.h"

namespace lexo {

std::optional<bool> CaptureLibraryHoldings::holds(const QString &groupName, const QString &word) const
{
    if (!groupsKnown)
        return std::nullopt;
    if (!groupNames.contains(groupName))
        return false;
    const auto words = wordsByGroupName.constFind(groupName);
    if (words == wordsByGroupName.cend())
        return std::nullopt;
    return words->contains(folded(word));
}

QString CaptureLibraryHoldings::folded(const QString &word)
{
    return word.trimmed().toCaseFolded();
}

} // namespace lexo
