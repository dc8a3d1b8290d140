/*
 * Defines the completed translation with its JSON conversions and value comparison. Plain members
 * are those decoding insists on; optional ones may be none, so readers must check them before use.
 */
#pragma once

#include "domain/capture/TranslateResultSource.h"
#include "domain/word/LexiconTag.h"
#include "domain/word/LongmanFrequency.h"
#include "domain/word/PreviewContentType.h"
#include "domain/word/SentenceToken.h"
#include "domain/word/StressToken.h"
#include "domain/word/TranslationMeaning.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

// Only a reference to the writer is needed below, so its header stays out of this one.
class JsonWriter;

// The final translation of a stream's "done" event. `pronunciation` is required but may be empty.
struct TranslateResult {
    static constexpr std::u16string_view typeName = u"TranslateResult";

    std::optional<QString> alreadyInLibraryGroupName;
    QString content;
    std::optional<PreviewContentType> contentType;
    std::optional<QString> detectedLanguage;
    std::optional<LongmanFrequency> frequency;
    std::optional<QString> lemma;
    std::optional<QList<TranslationMeaning>> meanings;
    // Plain rather than optional, unlike in the partial form, because a final result without it
    // does not decode.
    QString partOfSpeech;
    std::optional<QString> primaryTranslation;
    QString pronunciation;
    std::optional<QMap<QString, QString>> pronunciationMap;
    std::optional<double> responseTime;
    std::optional<QString> scenario;
    std::optional<QList<SentenceToken>> sentenceTokens;
    // The initial value serves results built in code; fromJson replaces it, as the key is
    // required.
    TranslateResultSource source = TranslateResultSource::ai;
    std::optional<QList<StressToken>> stressTokens;
    std::optional<QList<LexiconTag>> tags;
    QString translation;
    QString word;

    [[nodiscard]] static TranslateResult fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    // Covers each member, including the lists element by element, so it costs more on long
    // results.
    friend bool operator==(const TranslateResult &, const TranslateResult &) = default;
};

} // namespace lexo
