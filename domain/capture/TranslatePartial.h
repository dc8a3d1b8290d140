#pragma once

#include "domain/word/LongmanFrequency.h"
#include "domain/word/PreviewContentType.h"
#include "domain/word/TranslationMeaning.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// A streamed partial translation. Decoding never fails: a field that is absent, null or not of its
// type is none on its own, and anything but an object gives an empty partial.
struct TranslatePartial {
    static constexpr std::u16string_view typeName = u"TranslatePartial";

    std::optional<QString> content;
    std::optional<PreviewContentType> contentType;
    std::optional<QString> detectedLanguage;
    std::optional<LongmanFrequency> frequency;
    std::optional<QList<TranslationMeaning>> meanings;
    std::optional<QString> partOfSpeech;
    std::optional<QString> primaryTranslation;
    std::optional<QString> pronunciation;
    std::optional<QMap<QString, QString>> pronunciationMap;
    std::optional<QString> scenario;
    std::optional<QString> translation;
    std::optional<QString> word;

    [[nodiscard]] static TranslatePartial fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const TranslatePartial &, const TranslatePartial &) = default;
};

} // namespace lexo
