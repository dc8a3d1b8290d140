/*
 * Gathers the speech, learning and profile sections into one value that converts to and from JSON
 * as a whole.
 */
#pragma once

#include "domain/settings/AudioSettings.h"
#include "domain/settings/LearningSettings.h"
#include "domain/settings/ProfileSettings.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// The account-level settings of a user, in three sections.
struct UserSettings {
    static constexpr std::u16string_view typeName = u"UserSettings";

    // The sections are held by value, so copying the settings copies all of them, and equality
    // compares every section in turn.
    AudioSettings audio;
    LearningSettings learning;
    ProfileSettings profile;

    [[nodiscard]] static UserSettings fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const UserSettings &, const UserSettings &) = default;
};

} // namespace lexo
