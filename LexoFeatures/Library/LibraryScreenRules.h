#pragma once

#include "LexoPlatform/ErrorState.h"
#include "domain/library/LibraryGroupResponse.h"

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// What the library screen shows, as plain rules over the library model's values: which content
// (the groups loading, their failure, the words, an empty library), what the shown group's word
// area holds, the group chip, the titles and the failure shown. A value; the screen state fills
// its facts from the model and announces each result that changed.
class LibraryScreenRules {
public:
    enum class Content { loading, error, words, empty };
    enum class WordArea { loading, error, list, empty };
    // The chip of the non-system groups: none, the one group's name, or a dropdown over them all.
    enum class GroupChip { none, single, dropdown };

    // The model's values the rules read. The defaults are a model that holds nothing yet.
    struct Facts {
        // In list order.
        QList<LibraryGroupResponse> groups;
        bool isLoadingGroups = false;
        // A group list landed (from the cache or the server).
        bool groupsLoaded = false;
        std::optional<ErrorState> groupsError;
        std::optional<QString> selectedGroupID;
        qsizetype currentWordCount = 0;
        bool isLoadingCurrentWords = false;
        // The shown group's whole list landed.
        bool isCurrentGroupLoaded = false;
        std::optional<ErrorState> currentWordsError;
        bool isSelecting = false;
        qsizetype selectedCount = 0;
    };

    // Every result at once, compared as one value.
    struct Shown {
        Content content = Content::loading;
        WordArea wordArea = WordArea::loading;
        GroupChip groupChip = GroupChip::none;
        bool offersSelect = false;
        QString emptyGroupTitle;
        int selectedCount = 0;
        bool allSelected = false;
        QString selectionTitle;
        QString batchRemoveTitle;
        ErrorState error;
        QList<LibraryGroupResponse> moveTargets;

        friend bool operator==(const Shown &, const Shown &) = default;
    };

    explicit LibraryScreenRules(Facts facts);

    [[nodiscard]] Content content() const;
    [[nodiscard]] WordArea wordArea() const;
    [[nodiscard]] GroupChip groupChip() const;
    // Selection mode can start: there are groups and shown words, and it is not on yet.
    [[nodiscard]] bool offersSelect() const;
    [[nodiscard]] QString emptyGroupTitle() const;
    // Every group but the shown one, in list order.
    [[nodiscard]] QList<LibraryGroupResponse> moveTargets() const;
    [[nodiscard]] int selectedCount() const { return int(m_facts.selectedCount); }
    // Every word of a fully loaded group is selected.
    [[nodiscard]] bool allSelected() const;
    [[nodiscard]] QString selectionTitle() const;
    [[nodiscard]] QString batchRemoveTitle() const;
    // The failure the content shows: of the group list, or of the shown group's words.
    [[nodiscard]] ErrorState shownError() const;
    [[nodiscard]] Shown shown() const;

    [[nodiscard]] static std::optional<LibraryGroupResponse> groupByID(
        const QList<LibraryGroupResponse> &groups, const QString &id);
    // Names with white space trimmed at both ends.
    [[nodiscard]] static QString trimmedName(const QString &name);

private:
    [[nodiscard]] std::optional<LibraryGroupResponse> selectedGroup() const;

    Facts m_facts;
};

} // namespace lexo
