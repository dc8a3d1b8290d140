#pragma once

#include "domain/capture/CaptureTurnWireSource.h"
#include "domain/core/RecordStringUnknown.h"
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

class JsonWriter;

// One turn of the account's capture timeline as the backend returns it. Times are JSON numbers held
// as doubles (`clientCreatedAt` in milliseconds); `entryPoint` and `platform` are free text here.
struct CaptureTurnWire {
    static constexpr std::u16string_view typeName = u"CaptureTurnWire";

    std::optional<RecordStringUnknown> cachedDetail;
    double clientCreatedAt = 0;
    QString clientId;
    std::optional<PreviewContentType> contentType;
    std::optional<QString> entryPoint;
    std::optional<LongmanFrequency> frequency;
    QString id;
    std::optional<QString> lemma;
    std::optional<QList<TranslationMeaning>> meanings;
    std::optional<QString> partOfSpeech;
    std::optional<QString> platform;
    std::optional<QString> primaryTranslation;
    std::optional<QString> pronunciation;
    std::optional<QMap<QString, QString>> pronunciationMap;
    std::optional<QString> savedGroupId;
    std::optional<QString> savedGroupName;
    std::optional<QString> savedUnitId;
    std::optional<QString> scenario;
    std::optional<QList<SentenceToken>> sentenceTokens;
    double serverCreatedAt = 0;
    CaptureTurnWireSource source = CaptureTurnWireSource::text;
    std::optional<QList<StressToken>> stressTokens;
    bool synced = false;
    std::optional<QList<LexiconTag>> tags;
    QString translation;
    double updatedAt = 0;
    QString word;
    // Never in the server's record: the local cache keeps here the group in which the backend found
    // the turn's text already saved when it translated it (empty: in none; absent in a row cached
    // before this was kept), and that group's id in the library once the library named it.
    std::optional<QString> alreadyInLibraryGroupName;
    std::optional<QString> alreadyInLibraryGroupId;

    [[nodiscard]] static CaptureTurnWire fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const CaptureTurnWire &, const CaptureTurnWire &) = default;
};

} // namespace lexo
