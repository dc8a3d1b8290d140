/*
 * Holds the profile values as plain data that compares field by field and converts to and from
 * JSON.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// The profile section of the account settings.
struct ProfileSettings {
    static constexpr std::u16string_view typeName = u"ProfileSettings";

    // An absent value differs from an empty string, also in comparisons. Keep the order in step
    // with fromJson.
    std::optional<QString> avatarId;
    QString nativeLanguage;
    std::optional<QString> nickname;
    std::optional<QString> uiLanguage;

    [[nodiscard]] static ProfileSettings fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const ProfileSettings &, const ProfileSettings &) = default;
};

} // namespace lexo
