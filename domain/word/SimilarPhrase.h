#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// A phrase close in use to the word, with a frequency label.
struct SimilarPhrase {
    static constexpr std::u16string_view typeName = u"SimilarPhrase";

    QString frequency;
    QString phrase;

    [[nodiscard]] static SimilarPhrase fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const SimilarPhrase &, const SimilarPhrase &) = default;
};

} // namespace lexo
