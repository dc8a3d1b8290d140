/*
 * Turns one snapshot of the library model's values into what the screen shows. Each rule reads
 * only that snapshot, so the same facts give the same answers in whatever order the rules are
 * called. Data already held outranks loading, and loading outranks a failure. The shown() method
 * gathers the results into one value that a caller can compare with an earlier one.
 */
#include "LexoFeatures/Library/LibraryScreenRules.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"

#include <algorithm>
#include <utility>

namespace lexo {

LibraryScreenRules::LibraryScreenRules(Facts facts)
    : m_facts(std::move(facts))
{
}

LibraryScreenRules::Content LibraryScreenRules::content() const
{
    // Groups already held win over a running or failed refresh, so a reload does not replace the
    // words with a spinner or an error.
    if (!m_facts.groups.isEmpty())
        return Content::words;
    if (m_facts.isLoadingGroups)
        return Content::loading;
    if (m_facts.groupsError)
        return Content::error;
    // An empty library only once a list landed: a slow or failed cache read is still loading.
    return m_facts.groupsLoaded ? Content::empty : Content::loading;
}

LibraryScreenRules::WordArea LibraryScreenRules::wordArea() const
{
    if (m_facts.currentWordCount > 0)
        return WordArea::list;
    // Without a selected group, loading and failure are not looked at: the area is then empty or
    // loading by the last line alone.
    const bool selected = m_facts.selectedGroupID.has_value();
    if (selected && m_facts.isLoadingCurrentWords)
        return WordArea::loading;
    if (selected && m_facts.currentWordsError)
        return WordArea::error;
    // Empty only for a list that landed.
    return m_facts.isCurrentGroupLoaded ? WordArea::empty : WordArea::loading;
}

LibraryScreenRules::GroupChip LibraryScreenRules::groupChip() const
{
    // System groups are not counted: one system group and two others give 2 and a dropdown, while
    // a system group alone gives 0 and no chip.
    const auto count = std::count_if(m_facts.groups.cbegin(), m_facts.groups.cend(),
        [](const LibraryGroupResponse &group) { return !group.isSystem; });
    if (count == 1)
        return GroupChip::single;
    return count >= 2 ? GroupChip::dropdown : GroupChip::none;
}

bool LibraryScreenRules::offersSelect() const
{
    return !m_facts.groups.isEmpty() && !m_facts.isSelecting && m_facts.currentWordCount > 0;
}

std::optional<LibraryGroupResponse> LibraryScreenRules::selectedGroup() const
{
    return m_facts.selectedGroupID ? groupByID(m_facts.groups, *m_facts.selectedGroupID) : std::nullopt;
}

QString LibraryScreenRules::emptyGroupTitle() const
{
    const std::optional<LibraryGroupResponse> group = selectedGroup();
    const QString name = group ? group->name : LexoTexts::string(QStringLiteral("library.emptyNoGroupFallbackName"));
    return LexoTexts::formatted(QStringLiteral("library.emptyGroupTitle"), { name });
}

QList<LibraryGroupResponse> LibraryScreenRules::moveTargets() const
{
    QList<LibraryGroupResponse> targets;
    for (const LibraryGroupResponse &group : m_facts.groups) {
        // An optional without a value differs from every id, so with no selection all groups are
        // targets.
        if (m_facts.selectedGroupID != group.id)
            targets.append(group);
    }
    return targets;
}

bool LibraryScreenRules::allSelected() const
{
    // The zero test keeps a loaded group without words from counting as fully selected through 0
    // == 0. With 20 words selected of 20 held, the answer is still false until the whole list has
    // landed.
    return m_facts.selectedCount != 0 && m_facts.isCurrentGroupLoaded
        && m_facts.selectedCount == m_facts.currentWordCount;
}

QString LibraryScreenRules::selectionTitle() const
{
    if (m_facts.selectedCount == 0)
        return LexoTexts::string(QStringLiteral("library.selectWords"));
    return LexoTexts::formatted(QStringLiteral("library.selectedCount"), { QString::number(m_facts.selectedCount) });
}

QString LibraryScreenRules::batchRemoveTitle() const
{
    const std::optional<LibraryGroupResponse> group = selectedGroup();
    const QString name = group ? group->name : LexoTexts::string(QStringLiteral("library.groupFallbackName"));
    return LexoTexts::formatted(
        QStringLiteral("library.batchRemoveTitle"), { name, QString::number(m_facts.selectedCount) });
}

ErrorState LibraryScreenRules::shownError() const
{
    // Outside the error content this is the words' failure, even while words are listed; without
    // one, the result is an empty ErrorState.
    const std::optional<ErrorState> &error
        = content() == Content::error ? m_facts.groupsError : m_facts.currentWordsError;
    return error.value_or(ErrorState {});
}

LibraryScreenRules::Shown LibraryScreenRules::shown() const
{
    // The values are matched to the fields of Shown by position, so both orders must change
    // together.
    return Shown { content(), wordArea(), groupChip(), offersSelect(), emptyGroupTitle(), selectedCount(),
        allSelected(), selectionTitle(), batchRemoveTitle(), shownError(), moveTargets() };
}

std::optional<LibraryGroupResponse> LibraryScreenRules::groupByID(
    const QList<LibraryGroupResponse> &groups, const QString &id)
{
    for (const LibraryGroupResponse &group : groups) {
        if (group.id == id)
            return group;
    }
    return std::nullopt;
}

QString LibraryScreenRules::trimmedName(const QString &name)
{
    return name.trimmed();
}

} // namespace lexo
