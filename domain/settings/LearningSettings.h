/*
 * Holds the learning preferences as plain data that compares field by field and converts to and
 * from JSON.
 */
#pragma once

#include "domain/settings/ChatBilingualLevel.h"
#include "domain/word/CardTagPref.h"
#include "domain/word/CardTagPrefsByType.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// The learning section of the account settings.
struct LearningSettings {
    static constexpr std::u16string_view typeName = u"LearningSettings";

    // The field order is part of the contract with fromJson, which initialises the struct by
    // position.
    bool autoPlayAfterTranslation = false;
    bool autoPlaySentence = false;
    bool autoPlayWord = false;
    bool autoSaveTranslations = false;
    QList<CardTagPref> cardTagPrefs;
    // Empty is a state of its own here: an unset map or level compares unequal to one that is
    // present with default contents.
    std::optional<CardTagPrefsByType> cardTagPrefsByType;
    std::optional<ChatBilingualLevel> chatBilingualLevel;
    // Both targets are doubles, and nothing in this struct rounds or limits them.
    double dailyNewWordsTarget = 0;
    double dailyReviewWordsTarget = 0;
    std::optional<QString> defaultLibraryId;
    bool enablePeekingMode = false;
    bool playAllSentences = false;

    [[nodiscard]] static LearningSettings fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const LearningSettings &, const LearningSettings &) = default;
};

} // namespace lexo
