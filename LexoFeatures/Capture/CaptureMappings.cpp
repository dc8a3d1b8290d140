/*
 * Converts a capture between a fresh translation, a timeline item, the turn record kept by server
 * and cache, and the body that uploads it. A new translation goes through newItem and then
 * upsertPayload; unsyncedWire turns that body into a cache record, and repostPayload turns the
 * record back into a body. Records reach the screen through item and sortedItems. No state is kept
 * here: the client id and creation time carried from form to form are what tie them together.
 */
#include "LexoFeatures/Capture/CaptureMappings.h"

#include "LexoPlatform/LexoLog.h"
#include "domain/core/RawEnum.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace lexo {

namespace {

// Turns an empty string into none, since a translation holds plain strings where the timeline item
// holds optionals. Text of blanks only is not empty and is kept.
std::optional<QString> nonEmpty(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Copies what the word's content is, the same fields under the same names in every form a capture
// takes (the translation, the timeline item, the wire turn and its upload).
template <class From, class To> void copyContent(const From &from, To &to)
{
    // Both types must have each of these fields, or the build fails. A content field added to the
    // types later has to be added here by hand, as nothing reports a missing line.
    to.word = from.word;
    to.translation = from.translation;
    to.primaryTranslation = from.primaryTranslation;
    to.scenario = from.scenario;
    to.meanings = from.meanings;
    to.frequency = from.frequency;
    to.tags = from.tags;
    to.contentType = from.contentType;
    to.lemma = from.lemma;
    to.stressTokens = from.stressTokens;
    to.sentenceTokens = from.sentenceTokens;
}

// Copies what a wire turn and its upload hold alike beyond their ids, times and origin: the content,
// its pronunciation and where the word was saved.
template <class From, class To> void copyTurn(const From &from, To &to)
{
    // Ids, times, source, entry point, platform and the synced flag are left to the callers,
    // because their values depend on the direction of the conversion.
    copyContent(from, to);
    to.pronunciation = from.pronunciation;
    to.pronunciationMap = from.pronunciationMap;
    to.partOfSpeech = from.partOfSpeech;
    to.savedGroupId = from.savedGroupId;
    to.savedGroupName = from.savedGroupName;
    to.savedUnitId = from.savedUnitId;
}

} // namespace

QString CaptureMappings::newTurnID()
{
    // Qt writes the hexadecimal digits in lower case, so the upper-casing is a step of its own.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

std::optional<qint64> CaptureMappings::wholeMilliseconds(double milliseconds)
{
    // 2^63 is exact as a double; every finite value in [-2^63, 2^63) truncates into qint64.
    constexpr double limit = 9223372036854775808.0;
    // The upper bound is excluded because qint64 ends at 2^63 - 1, while -2^63 itself fits. The
    // test must come before the cast, as converting an out-of-range double is undefined behaviour.
    // 1500.9 gives 1500, -1.5 gives -1, and NaN gives none.
    if (!std::isfinite(milliseconds) || milliseconds < -limit || milliseconds >= limit)
        return std::nullopt;
    return static_cast<qint64>(milliseconds);
}

CaptureTimelineItem CaptureMappings::newItem(const TranslateResult &result, QString id, qint64 createdAtMs)
{
    CaptureTimelineItem item;
    item.id = std::move(id);
    item.pronunciation = nonEmpty(result.pronunciation);
    item.pronunciationValue = Pronunciation::fromMapOrText(result.pronunciationMap, result.pronunciation);
    item.partOfSpeech = nonEmpty(result.partOfSpeech);
    item.createdAtMs = createdAtMs;
    item.alreadyInLibraryGroupName = result.alreadyInLibraryGroupName;
    copyContent(result, item);
    return item;
}

std::optional<CaptureTimelineItem> CaptureMappings::item(const CaptureTurnWire &turn)
{
    // Checked before anything is copied: the timeline sorts by this value, so a turn without it
    // cannot become an item.
    const std::optional<qint64> createdAtMs = wholeMilliseconds(turn.clientCreatedAt);
    if (!createdAtMs)
        return std::nullopt;
    CaptureTimelineItem item;
    item.id = turn.clientId;
    item.pronunciation = turn.pronunciation;
    item.pronunciationValue = Pronunciation::fromMapOrText(turn.pronunciationMap, turn.pronunciation);
    item.partOfSpeech = turn.partOfSpeech;
    item.savedGroupName = turn.savedGroupName;
    item.savedGroupID = turn.savedGroupId;
    item.savedUnitID = turn.savedUnitId;
    item.createdAtMs = *createdAtMs;
    copyContent(turn, item);
    return item;
}

QList<CaptureTimelineItem> CaptureMappings::sortedItems(const QList<CaptureTurnWire> &turns)
{
    QList<CaptureTimelineItem> items;
    items.reserve(turns.size());
    for (const CaptureTurnWire &turn : turns) {
        std::optional<CaptureTimelineItem> mapped = item(turn);
        // One bad turn costs only itself; the loop goes on with the rest.
        if (!mapped) {
            LexoLog::error(LexoLog::network(),
                u"Capture timeline turn skipped · clientCreatedAt is not a time · id=%{private}s", { turn.clientId });
            continue;
        }
        items.append(std::move(*mapped));
    }
    // The sort has to be stable to keep equal times in the given order: turns A, B, C with times
    // 5, 3, 5 come out as B, A, C.
    std::stable_sort(items.begin(), items.end(),
        [](const CaptureTimelineItem &a, const CaptureTimelineItem &b) { return a.createdAtMs < b.createdAtMs; });
    return items;
}

CaptureTurnUpsertPayload CaptureMappings::upsertPayload(const TranslateResult &result, const CaptureTimelineItem &item,
    CaptureTurnWireSource source, CaptureEntryPoint entryPoint)
{
    CaptureTurnUpsertPayload payload;
    payload.clientId = item.id;
    // The record holds its time as a double, which is exact for whole milliseconds up to 2^53, so
    // such a time comes back unchanged through wholeMilliseconds.
    payload.clientCreatedAt = double(item.createdAtMs);
    payload.source = source;
    payload.entryPoint = entryPoint;
    payload.platform = CapturePlatform::mac;
    payload.synced = true;
    // These two come from the item, where newItem has already turned empty text into none. The
    // content below comes from the result, so the item must have been made from that same result.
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
    // The server has given no id or times yet, so the client's own id and creation time fill those
    // fields.
    turn.serverCreatedAt = payload.clientCreatedAt;
    turn.updatedAt = payload.clientCreatedAt;
    turn.source = payload.source;
    turn.entryPoint = rawValue(payload.entryPoint);
    turn.platform = rawValue(payload.platform);
    // Payloads are built with synced true; copyTurn does not carry the flag over, so it is set
    // here.
    turn.synced = false;
    copyTurn(payload, turn);
    return turn;
}

CaptureTurnUpsertPayload CaptureMappings::repostPayload(const CaptureTurnWire &turn)
{
    CaptureTurnUpsertPayload payload;
    payload.clientId = turn.clientId;
    payload.clientCreatedAt = turn.clientCreatedAt;
    payload.source = turn.source;
    // The fallback when the record has no entry point, or holds a raw value that the enum does not
    // know.
    payload.entryPoint = CaptureEntryPoint::main;
    if (turn.entryPoint) {
        if (const std::optional<CaptureEntryPoint> entryPoint = fromRawValue<CaptureEntryPoint>(*turn.entryPoint))
            payload.entryPoint = *entryPoint;
    }
    // The record's own platform text is not read back; a repost is marked as mac whatever it
    // holds.
    payload.platform = CapturePlatform::mac;
    payload.synced = true;
    copyTurn(turn, payload);
    return payload;
}

} // namespace lexo
