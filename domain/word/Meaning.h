/*
 * Defines one sense of a learning unit, in which the translation is the one field that is not
 * optional.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// One sense of a learning unit.
struct Meaning {
    static constexpr std::u16string_view typeName = u"Meaning";

    std::optional<QString> exampleEn;
    std::optional<QString> exampleZh;
    // An absent index is an empty optional, so it is not confused with an index of 0.
    std::optional<double> orderIndex;
    std::optional<QString> partOfSpeech;
    QString translation;

    [[nodiscard]] static Meaning fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const Meaning &, const Meaning &) = default;
};

} // namespace lexo
