#pragma once

#include "domain/library/LibraryMeaning.h"
#include "domain/word/LexiconTag.h"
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

class JsonWriter;

// One saved word, phrase or sentence with the detail fields the server keeps with it (four of them
// under snake_case keys only). `contentType` is free text. Equality covers every field.
struct LibraryWordResponse {
    static constexpr std::u16string_view typeName = u"LibraryWordResponse";

    QString id;
    QString content;
    QString contentType;
    std::optional<QList<LibraryMeaning>> meanings;
    std::optional<QString> primaryTranslation;
    std::optional<Pronunciation> pronunciation;
    std::optional<QString> frequency;
    std::optional<QList<LexiconTag>> tags;
    std::optional<QList<StressToken>> stressTokens;
    std::optional<QList<SentenceToken>> sentenceTokens;
    bool detailReady = false;
    std::optional<QString> userId;
    QString createdAt;
    QString updatedAt;
    std::optional<QString> exampleSentence;
    std::optional<QString> exampleSentenceTranslation;
    std::optional<QStringList> collocations;
    std::optional<QStringList> synonyms;
    std::optional<QString> etymology;
    std::optional<QString> usageNotes;

    [[nodiscard]] static LibraryWordResponse fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const LibraryWordResponse &, const LibraryWordResponse &) = default;
};

} // namespace lexo
