#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// One word of a sentence with its American and British phonetics, stress and linking marks.
struct SentenceToken {
    static constexpr std::u16string_view typeName = u"SentenceToken";

    QString ipaGB;
    QString ipaUS;
    bool linkGB = false;
    bool linkUS = false;
    bool stressed = false;
    QString word;

    [[nodiscard]] static SentenceToken fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const SentenceToken &, const SentenceToken &) = default;
};

} // namespace lexo
