#pragma once

#include "domain/core/RawEnum.h"

#include <QString>

namespace lexo {

// The detail field named by a "field" event of the word-preview stream. A name the client does not
// know is kept as `unknown` with the wire text, never an error.
class PreviewFieldName {
public:
    enum class Kind {
        exampleSentence,
        exampleSentenceTranslation,
        collocations,
        synonyms,
        etymology,
        usageNotes,
        learnerTraps,
        grammarPattern,
        similarPhrases,
        pronunciationTips,
        variations,
        unknown,
    };

    // One of the eleven known fields (not `unknown`, which needs its name).
    PreviewFieldName(Kind kind);
    // The known field with that exact wire name, else `unknown` carrying it.
    explicit PreviewFieldName(const QString &rawValue);
    [[nodiscard]] static PreviewFieldName unknown(QString name);

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The wire name; for `unknown`, the carried text.
    [[nodiscard]] QString rawValue() const;

    friend bool operator==(const PreviewFieldName &, const PreviewFieldName &) = default;

private:
    PreviewFieldName(Kind kind, QString unknownName);

    Kind m_kind;
    QString m_unknownName; // empty for the known fields
};

// The wire names of the known fields (`unknown` has none of its own).
template <> struct RawEnum<PreviewFieldName::Kind> {
    using K = PreviewFieldName::Kind;
    static constexpr std::u16string_view name = u"PreviewFieldName";
    static constexpr std::pair<K, std::u16string_view> cases[] = {
        { K::exampleSentence, u"example_sentence" },
        { K::exampleSentenceTranslation, u"example_sentence_translation" },
        { K::collocations, u"collocations" },
        { K::synonyms, u"synonyms" },
        { K::etymology, u"etymology" },
        { K::usageNotes, u"usage_notes" },
        { K::learnerTraps, u"learner_traps" },
        { K::grammarPattern, u"grammar_pattern" },
        { K::similarPhrases, u"similar_phrases" },
        { K::pronunciationTips, u"pronunciation_tips" },
        { K::variations, u"variations" },
    };
};

} // namespace lexo
