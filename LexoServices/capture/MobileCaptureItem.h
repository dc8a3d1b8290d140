#pragma once

#include "domain/word/LongmanFrequency.h"
#include "domain/word/PreviewContentType.h"
#include "domain/word/SentenceToken.h"
#include "domain/word/StressToken.h"
#include "domain/word/TranslationMeaning.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lexo {

class JsonWriter;

// One captured translation as it is uploaded into a library group.
struct MobileCaptureItem {
    struct Meaning {
        std::optional<QString> partOfSpeech;
        QString translation;

        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;

        friend bool operator==(const Meaning &, const Meaning &) = default;
    };

    // A fresh lower-case UUID.
    QString id;
    QString originalText;
    QString translation;
    // Empty when the card has none; always written.
    QString pronunciation;
    QString partOfSpeech;
    QString scenario;
    // Milliseconds since 1970-01-01 UTC.
    qint64 createdAt = 0;
    // "WORD", "PHRASE" or "SENTENCE".
    std::optional<QString> contentType;
    std::optional<QList<Meaning>> meanings;
    // The band's raw value, "LONGMAN_S1" … "LONGMAN_W3".
    std::optional<QString> frequency;
    std::optional<QString> lemma;
    std::optional<QList<StressToken>> stressTokens;
    std::optional<QList<SentenceToken>> sentenceTokens;

    MobileCaptureItem() = default;
    // Builds the item of a card: a new id, missing texts as "", the scenario falling back to the
    // part of speech and then to "general".
    MobileCaptureItem(QString originalText, QString translation, std::optional<QString> pronunciation,
        std::optional<QString> partOfSpeech, std::optional<QString> scenario, const QDateTime &createdAt,
        std::optional<PreviewContentType> contentType = std::nullopt,
        const std::optional<QList<TranslationMeaning>> &meanings = std::nullopt,
        std::optional<LongmanFrequency> frequency = std::nullopt, std::optional<QString> lemma = std::nullopt,
        std::optional<QList<StressToken>> stressTokens = std::nullopt,
        std::optional<QList<SentenceToken>> sentenceTokens = std::nullopt);

    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const MobileCaptureItem &, const MobileCaptureItem &) = default;
};

} // namespace lexo
