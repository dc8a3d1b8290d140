#pragma once

#include "domain/json/JSONValue.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// The eleven fields of a stored word detail, as the backend returns it and the detail cache keeps
// it, under camelCase keys. Text fields must hold strings; the four structured fields take any JSON
// value. Absent and null both read as none; none is left out when written.
struct CachedDetailBag {
    static constexpr std::u16string_view typeName = u"CachedDetailBag";

    std::optional<QString> exampleSentence;
    std::optional<QString> exampleSentenceTranslation;
    std::optional<JSONValue> collocations;
    std::optional<JSONValue> synonyms;
    std::optional<QString> etymology;
    std::optional<QString> usageNotes;
    std::optional<JSONValue> learnerTraps;
    std::optional<QString> grammarPattern;
    std::optional<JSONValue> similarPhrases;
    std::optional<QString> pronunciationTips;
    std::optional<QString> variations;

    [[nodiscard]] static CachedDetailBag fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const CachedDetailBag &, const CachedDetailBag &) = default;
};

} // namespace lexo
