/*
 * Holds the speech values as plain data that compares field by field and converts to and from
 * JSON.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// The speech section of the account settings.
struct AudioSettings {
    static constexpr std::u16string_view typeName = u"AudioSettings";

    // fromJson fills the fields by position, so a new order here must be repeated there.
    double pitch = 0;
    double speechRate = 0;
    QString voiceId;
    double volume = 0;

    [[nodiscard]] static AudioSettings fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const AudioSettings &, const AudioSettings &) = default;
};

} // namespace lexo
