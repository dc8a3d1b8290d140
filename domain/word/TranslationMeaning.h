#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// One sense of a translation: part of speech and translation.
struct TranslationMeaning {
    static constexpr std::u16string_view typeName = u"TranslationMeaning";

    QString partOfSpeech;
    QString translation;

    [[nodiscard]] static TranslationMeaning fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const TranslationMeaning &, const TranslationMeaning &) = default;
};

} // namespace lexo
