#include "LexoFeatures/Capture/CaptureMappings.h"

#include "LexoPlatform/LexoLog.h"
#include "domain/core/RawEnum.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace lexo {

namespace {

std::optional<QString> nonEmpty(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

QString CaptureMappings::newTurnID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

std::optional<qint64> CaptureMappings::wholeMilliseconds(double milliseconds)
{
    // 2^63 is exact as a double; every finite value in [-2^63, 2^63) truncates into qint64.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(milliseconds) || milliseconds < -limit || milliseconds >= limit)
        return std::nullopt;
    return static_cast<qint64>(milliseconds);
}

CaptureTimelineItem CaptureMappings::newItem(const TranslateResult &result, QString id, qint64 createdAtMs)
{
    CaptureTimelineItem item;
    item.id = std::move(id);
    item.word = result.word;
    item.translation = result.translation;
    item.primaryTranslation = result.primaryTranslation;
    item.pronunciation = nonEmpty(result.pronunciation);
    item.pronunciationValue = Pronunciation::fromMapOrText(result.pronunciationMap, result.pronunciation);
    item.partOfSpeech = nonEmpty(result.partOfSpeech);
    item.scenario = result.scenario;
    item.createdAtMs = createdAtMs;
    item.meanings = result.meanings;
    item.frequency = result.frequency;
    item.tags = result.tags;
    item.contentType = result.contentType;
    item.lemma = result.lemma;
    item.stressTokens = result.stressTokens;
    item.sentenceTokens = result.sentenceTokens;
    item.alreadyInLibraryGroupName = result.alreadyInLibraryGroupName;
    return item;
}

std::optional<CaptureTimelineItem> CaptureMappings::item(const CaptureTurnWire &turn)
{
    const std::optional<qint64> createdAtMs = wholeMilliseconds(turn.clientCreatedAt);
    if (!createdAtMs)
        return std::nullopt;
    CaptureTimelineItem item;
    item.id = turn.clientId;
    item.word = turn.word;
    item.translation = turn.translation;
    item.primaryTranslation = turn.primaryTranslation;
    item.pronunciation = turn.pronunciation;
    item.pronunciationValue = Pronunciation::fromMapOrText(turn.pronunciationMap, turn.pronunciation);
    item.partOfSpeech = turn.partOfSpeech;
    item.scenario = turn.scenario;
    item.savedGroupName = turn.savedGroupName;
    item.savedGroupID = turn.savedGroupId;
    item.savedUnitID = turn.savedUnitId;
    item.createdAtMs = *createdAtMs;
    item.meanings = turn.meanings;
    item.frequency = turn.frequency;
    item.tags = turn.tags;
    item.contentType = turn.contentType;
    item.lemma = turn.lemma;
    item.stressTokens = turn.stressTokens;
    item.sentenceTokens = turn.sentenceTokens;
    return item;
}

QList<CaptureTimelineItem> CaptureMappings::sortedItems(const QList<CaptureTurnWire> &turns)
{
    QList<CaptureTimelineItem> items;
    items.reserve(turns.size());
    for (const CaptureTurnWire &turn : turns) {
        std::optional<CaptureTimelineItem> mapped = item(turn);
        if (!mapped) {
            LexoLog::error(LexoLog::network(),
                u"Capture timeline turn skipped · clientCreatedAt is not a time · id=%{private}s", { turn.clientId });
            continue;
        }
        items.append(std::move(*mapped));
    }
    std::stable_sort(items.begin(), items.end(),
        [](const CaptureTimelineItem &a, const CaptureTimelineItem &b) { return a.createdAtMs < b.createdAtMs; });
    return items;
}

CaptureTurnUpsertPayload CaptureMappings::upsertPayload(const TranslateResult &result, const CaptureTimelineItem &item,
    CaptureTurnWireSource source, CaptureEntryPoint entryPoint)
{
    CaptureTurnUpsertPayload payload;
    payload.clientId = item.id;
    payload.clientCreatedAt = double(item.createdAtMs);
    payload.source = source;
    payload.entryPoint = entryPoint;
    payload.platform = CapturePlatform::mac;
    payload.synced = true;
    payload.pronunciation = item.pronunciation;
    payload.partOfSpeech = item.partOfSpeech;
    payload.word = result.word;
    payload.translation = result.translation;
    payload.primaryTranslation = result.primaryTranslation;
    payload.pronunciationMap = result.pronunciationMap;
    payload.scenario = result.scenario;
    payload.meanings = result.meanings;
    payload.frequency = result.frequency;
    payload.tags = result.tags;
    payload.contentType = result.contentType;
    payload.lemma = result.lemma;
    payload.stressTokens = result.stressTokens;
    payload.sentenceTokens = result.sentenceTokens;
    return payload;
}

CaptureTurnWire CaptureMappings::unsyncedWire(const CaptureTurnUpsertPayload &payload)
{
    CaptureTurnWire turn;
    turn.id = payload.clientId;
    turn.clientId = payload.clientId;
    turn.clientCreatedAt = payload.clientCreatedAt;
    turn.serverCreatedAt = payload.clientCreatedAt;
    turn.updatedAt = payload.clientCreatedAt;
    turn.source = payload.source;
    turn.entryPoint = rawValue(payload.entryPoint);
    turn.platform = rawValue(payload.platform);
    turn.synced = false;
    turn.savedGroupId = payload.savedGroupId;
    turn.savedGroupName = payload.savedGroupName;
    turn.savedUnitId = payload.savedUnitId;
    turn.word = payload.word;
    turn.translation = payload.translation;
    turn.primaryTranslation = payload.primaryTranslation;
    turn.pronunciation = payload.pronunciation;
    turn.pronunciationMap = payload.pronunciationMap;
    turn.partOfSpeech = payload.partOfSpeech;
    turn.scenario = payload.scenario;
    turn.meanings = payload.meanings;
    turn.frequency = payload.frequency;
    turn.tags = payload.tags;
    turn.contentType = payload.contentType;
    turn.lemma = payload.lemma;
    turn.stressTokens = payload.stressTokens;
    turn.sentenceTokens = payload.sentenceTokens;
    return turn;
}

CaptureTurnUpsertPayload CaptureMappings::repostPayload(const CaptureTurnWire &turn)
{
    CaptureTurnUpsertPayload payload;
    payload.clientId = turn.clientId;
    payload.clientCreatedAt = turn.clientCreatedAt;
    payload.source = turn.source;
    payload.entryPoint = CaptureEntryPoint::main;
    if (turn.entryPoint) {
        if (const std::optional<CaptureEntryPoint> entryPoint = fromRawValue<CaptureEntryPoint>(*turn.entryPoint))
            payload.entryPoint = *entryPoint;
    }
    payload.platform = CapturePlatform::mac;
    payload.synced = true;
    payload.savedGroupId = turn.savedGroupId;
    payload.savedGroupName = turn.savedGroupName;
    payload.savedUnitId = turn.savedUnitId;
    payload.word = turn.word;
    payload.translation = turn.translation;
    payload.primaryTranslation = turn.primaryTranslation;
    payload.pronunciation = turn.pronunciation;
    payload.pronunciationMap = turn.pronunciationMap;
    payload.partOfSpeech = turn.partOfSpeech;
    payload.scenario = turn.scenario;
    payload.meanings = turn.meanings;
    payload.frequency = turn.frequency;
    payload.tags = turn.tags;
    payload.contentType = turn.contentType;
    payload.lemma = turn.lemma;
    payload.stressTokens = turn.stressTokens;
    payload.sentenceTokens = turn.sentenceTokens;
    return payload;
}

} // namespace lexo
