/*
 * Defines the record a client sends for one capture turn, with its JSON conversions and value
 * comparison. Optional members can be none, while the plain ones start from a default and so hold
 * a value even before anything is assigned.
 */
#pragma once

#include "domain/capture/CaptureEntryPoint.h"
#include "domain/capture/CapturePlatform.h"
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

// A forward declaration is enough, since writeJson only takes a reference; this keeps the writer's
// header out of files that include this one.
class JsonWriter;

// One capture turn as this client posts it: the wire turn without the backend's id and times, with
// a strict entry point and platform.
struct CaptureTurnUpsertPayload {
    static constexpr std::u16string_view typeName = u"CaptureTurnUpsertPayload";

    std::optional<RecordStringUnknown> cachedDetail;
    // Held as a double like other JSON numbers here; whole numbers stay exact up to 2^53.
    double clientCreatedAt = 0;
    QString clientId;
    std::optional<PreviewContentType> contentType;
    CaptureEntryPoint entryPoint = CaptureEntryPoint::floating;
    std::optional<LongmanFrequency> frequency;
    std::optional<QString> lemma;
    std::optional<QList<TranslationMeaning>> meanings;
    std::optional<QString> partOfSpeech;
    // Reads ios until assigned, so code that fills a payload member by member has to set it.
    CapturePlatform platform = CapturePlatform::ios;
    std::optional<QString> primaryTranslation;
    std::optional<QString> pronunciation;
    // None and an empty map are different values, and the comparison below tells them apart.
    std::optional<QMap<QString, QString>> pronunciationMap;
    std::optional<QString> savedGroupId;
    std::optional<QString> savedGroupName;
    std::optional<QString> savedUnitId;
    std::optional<QString> scenario;
    std::optional<QList<SentenceToken>> sentenceTokens;
    CaptureTurnWireSource source = CaptureTurnWireSource::text;
    std::optional<QList<StressToken>> stressTokens;
    bool synced = false;
    std::optional<QList<LexiconTag>> tags;
    QString translation;
    QString word;

    [[nodiscard]] static CaptureTurnUpsertPayload fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    // Compares member by member, so a member added later is included without further work.
    friend bool operator==(const CaptureTurnUpsertPayload &, const CaptureTurnUpsertPayload &) = default;
};

} // namespace lexo
