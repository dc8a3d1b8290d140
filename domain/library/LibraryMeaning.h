/*
 * Declares a plain value for one meaning of a word, with JSON conversion both ways and comparison
 * by value.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// One sense of a library word.
struct LibraryMeaning {
    static constexpr std::u16string_view typeName = u"LibraryMeaning";

    std::optional<QString> partOfSpeech;
    QString translation;
    // An unset index is not the same as 0, and equality tells them apart.
    std::optional<qint64> orderIndex;

    [[nodiscard]] static LibraryMeaning fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const LibraryMeaning &, const LibraryMeaning &) = default;
};

} // namespace lexo
