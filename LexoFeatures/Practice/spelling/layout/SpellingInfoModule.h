#pragma once

#include "domain/core/RawEnum.h"
#include "domain/word/DetailContentType.h"

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// One part of the spelling drill's information panel. The first four need no AI word detail; each of
// the others shows one field of it. Stored by its case name.
enum class SpellingInfoModule {
    target,
    meaning,
    phonetic,
    tags,
    example,
    collocations,
    synonyms,
    etymology,
    usage,
    learnerTraps,
    grammarPattern,
    similarPhrases,
    pronunciationTips,
    variations,
};

template <> struct RawEnum<SpellingInfoModule> {
    static constexpr std::u16string_view name = u"SpellingInfoModule";
    static constexpr std::pair<SpellingInfoModule, std::u16string_view> cases[] = {
        { SpellingInfoModule::target, u"target" },
        { SpellingInfoModule::meaning, u"meaning" },
        { SpellingInfoModule::phonetic, u"phonetic" },
        { SpellingInfoModule::tags, u"tags" },
        { SpellingInfoModule::example, u"example" },
        { SpellingInfoModule::collocations, u"collocations" },
        { SpellingInfoModule::synonyms, u"synonyms" },
        { SpellingInfoModule::etymology, u"etymology" },
        { SpellingInfoModule::usage, u"usage" },
        { SpellingInfoModule::learnerTraps, u"learnerTraps" },
        { SpellingInfoModule::grammarPattern, u"grammarPattern" },
        { SpellingInfoModule::similarPhrases, u"similarPhrases" },
        { SpellingInfoModule::pronunciationTips, u"pronunciationTips" },
        { SpellingInfoModule::variations, u"variations" },
    };
};

// What a module shows: its row title, the content types it applies to and the word-detail field it
// reads (none for the four that need no detail). The detail modules take title and types from the
// detail field table.
class SpellingInfoModules final {
public:
    SpellingInfoModules() = delete;

    // Every module in declaration order.
    [[nodiscard]] static const QList<SpellingInfoModule> &all();
    [[nodiscard]] static QString title(SpellingInfoModule module);
    [[nodiscard]] static QList<DetailContentType> applicableTypes(SpellingInfoModule module);
    [[nodiscard]] static std::optional<QString> detailFieldKey(SpellingInfoModule module);
    [[nodiscard]] static bool appliesTo(SpellingInfoModule module, DetailContentType type);
    // Any module but target, meaning, phonetic and tags.
    [[nodiscard]] static bool needsWordDetail(SpellingInfoModule module);
};

} // namespace lexo
