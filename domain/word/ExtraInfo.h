/*
 * Declares a plain value of optional lists and texts that compares member by member and converts
 * to and from JSON.
 */
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// Extra lexical lists of a learning unit (usage notes are a list here).
struct ExtraInfo {
    static constexpr std::u16string_view typeName = u"ExtraInfo";

    // An absent list and an empty one are different values, and the comparison tells them apart. A
    // new member must take the same place here and in the initialiser in fromJson.
    std::optional<QStringList> antonyms;
    std::optional<QStringList> collocations;
    std::optional<QString> etymology;
    std::optional<QString> partOfSpeech;
    std::optional<QStringList> synonyms;
    std::optional<QStringList> tags;
    std::optional<QStringList> usageNotes;

    [[nodiscard]] static ExtraInfo fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const ExtraInfo &, const ExtraInfo &) = default;
};

} // namespace lexo
