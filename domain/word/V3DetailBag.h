/*
 * Defines the bag of word details as a plain value whose fields may each be missing. Two of the
 * lists hold structured entries, which is why the learner trap and similar phrase headers are
 * included.
 */
#pragma once

#include "domain/word/LearnerTrap.h"
#include "domain/word/SimilarPhrase.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// The whole word-detail bag: eleven optional fields under their snake_case keys (the camelCase
// names are not keys).
struct V3DetailBag {
    static constexpr std::u16string_view typeName = u"V3DetailBag";

    // The declaration order is part of the contract with fromJson, which fills the members by
    // position; a new field must go to the same place in both.
    std::optional<QStringList> collocations;
    std::optional<QString> etymology;
    std::optional<QString> exampleSentence;
    std::optional<QString> exampleSentenceTranslation;
    std::optional<QString> grammarPattern;
    std::optional<QList<LearnerTrap>> learnerTraps;
    std::optional<QString> pronunciationTips;
    std::optional<QList<SimilarPhrase>> similarPhrases;
    std::optional<QStringList> synonyms;
    std::optional<QString> usageNotes;
    std::optional<QString> variations;

    [[nodiscard]] static V3DetailBag fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const V3DetailBag &, const V3DetailBag &) = default;
};

} // namespace lexo
