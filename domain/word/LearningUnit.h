/*
 * Holds one learning item as a plain value, with its JSON conversions declared beside the data. A
 * field in std::optional may be missing, which differs from being present and empty; the other
 * fields always hold some value. fromJson builds a record from a JSON value, while toJson and
 * writeJson give the fields back as an object or to a JsonWriter.
 */
#pragma once

#include "domain/core/TypeEnum.h"
#include "domain/word/CustomAttribute.h"
#include "domain/word/ExtraInfo.h"
#include "domain/word/LexiconTag.h"
#include "domain/word/LongmanFrequency.h"
#include "domain/word/Meaning.h"
#include "domain/word/PreviewContentType.h"
#include "domain/word/Pronunciation.h"
#include "domain/word/SentenceToken.h"
#include "domain/word/StressToken.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace lexo {

// A forward declaration is enough here, as the header uses JsonWriter by reference only.
class JsonWriter;

// The backend's full record of one learning item. Timestamps are the backend's text, never parsed.
struct LearningUnit {
    static constexpr std::u16string_view typeName = u"LearningUnit";

    QString content;
    std::optional<PreviewContentType> contentType;
    QString createdAt;
    // No list and an empty list are different states, and they compare unequal.
    std::optional<QList<CustomAttribute>> customAttributes;
    std::optional<QString> definition;
    std::optional<bool> detailReady;
    std::optional<QStringList> exampleSentences;
    std::optional<ExtraInfo> extraInfo;
    std::optional<LongmanFrequency> frequency;
    QString id;
    std::optional<QList<Meaning>> meanings;
    std::optional<QString> memoryTricks;
    QString primaryTranslation;
    std::optional<Pronunciation> pronunciation;
    std::optional<QString> scenario;
    std::optional<QList<SentenceToken>> sentenceTokens;
    std::optional<QList<StressToken>> stressTokens;
    std::optional<QList<LexiconTag>> tags;
    TypeEnum type = TypeEnum::phrase;
    std::optional<QString> updatedAt;

    [[nodiscard]] static LearningUnit fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    // Compares member by member, so one instant written in two ways makes two records unequal.
    friend bool operator==(const LearningUnit &, const LearningUnit &) = default;
};

} // namespace lexo
