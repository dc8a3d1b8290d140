/*
 * Maps the learning preferences to and from JSON. Reading and writing each spell out the whole
 * list of keys, so a new preference needs a line in both as well as a field in the struct.
 */
#include "domain/settings/LearningSettings.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

LearningSettings LearningSettings::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // The values go to the fields by position. Many neighbours are bools, so two swapped lines
    // would compile and silently exchange their settings.
    return {
        r.required<bool>("autoPlayAfterTranslation"),
        r.required<bool>("autoPlaySentence"),
        r.required<bool>("autoPlayWord"),
        r.required<bool>("autoSaveTranslations"),
        r.required<QList<CardTagPref>>("cardTagPrefs"),
        r.optional<CardTagPrefsByType>("cardTagPrefsByType"),
        r.optional<ChatBilingualLevel>("chatBilingualLevel"),
        r.required<double>("dailyNewWordsTarget"),
        r.required<double>("dailyReviewWordsTarget"),
        r.optional<QString>("defaultLibraryId"),
        r.required<bool>("enablePeekingMode"),
        r.required<bool>("playAllSentences"),
    };
}

void LearningSettings::writeJson(JsonWriter &w) const
{
    w.write("autoPlayAfterTranslation", autoPlayAfterTranslation);
    w.write("autoPlaySentence", autoPlaySentence);
    w.write("autoPlayWord", autoPlayWord);
    w.write("autoSaveTranslations", autoSaveTranslations);
    w.write("cardTagPrefs", cardTagPrefs);
    w.write("cardTagPrefsByType", cardTagPrefsByType);
    w.write("chatBilingualLevel", chatBilingualLevel);
    w.write("dailyNewWordsTarget", dailyNewWordsTarget);
    w.write("dailyReviewWordsTarget", dailyReviewWordsTarget);
    w.write("defaultLibraryId", defaultLibraryId);
    w.write("enablePeekingMode", enablePeekingMode);
    w.write("playAllSentences", playAllSentences);
}

QJsonObject LearningSettings::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
