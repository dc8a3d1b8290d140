/*
 * Records typing speeds per practice item and judges from the latest ones whether the item is
 * typed fluently. record() appends to a capped list and passes the entry to the base class through
 * store(); the two queries only read the records.
 */
#include "LexoFeatures/Practice/typing/PracticeProficiencyStore.h"

#include "domain/json/JsonCoding.h"
#include "domain/json/JsonDecodingError.h"

#include <algorithm>
#include <utility>

namespace lexo {

PracticeProficiencyRecord PracticeProficiencyRecord::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return PracticeProficiencyRecord { r.required<QList<qint64>>("recent"), ProficiencyFile::updatedAtIn(r) };
}

void PracticeProficiencyRecord::writeJson(JsonWriter &w) const
{
    w.write("recent", recent);
    w.write("updatedAt", ProficiencyFile::referenceSeconds(updatedAt));
}

QJsonObject PracticeProficiencyRecord::toJson() const
{
    return JsonWriter::objectOf(*this);
}

QString PracticeProficiencyStore::defaultFilePath(const QString &dataFolder)
{
    return ProficiencyFile::defaultFilePath(dataFolder, fileName);
}

PracticeProficiencyStore::PracticeProficiencyStore(
    QString filePath, qint64 saveDebounceMs, Clock &clock, ModelWorkerThread &writer, QObject *parent)
    : ProficiencyStore(std::move(filePath), saveDebounceMs, clock, writer, parent)
{
}

PracticeProficiencyStore::~PracticeProficiencyStore() = default;

void PracticeProficiencyStore::record(const QString &itemID, qint64 wpm, const QDateTime &at)
{
    if (wpm < 1)
        return;
    // An unknown item yields an empty record. This is a copy, so nothing changes in the store
    // until store() is called.
    ItemRecord entry = records().value(itemID);
    entry.recent.append(wpm);
    // Drops the oldest from the front: 40, 42, 45, 47, 52 followed by 55 leaves 42, 45, 47, 52,
    // 55.
    if (entry.recent.size() > recentLimit)
        entry.recent.remove(0, entry.recent.size() - recentLimit);
    entry.updatedAt = at.toUTC();
    store(itemID, std::move(entry));
}

std::optional<qint64> PracticeProficiencyStore::bestRecentWPM(const QString &itemID) const
{
    const auto found = records().constFind(itemID);
    if (found == records().constEnd() || found->recent.isEmpty())
        return std::nullopt;
    const QList<qint64> &recent = found->recent;
    // With 60, 41, 45, 48 the window is 41, 45, 48 and the result 48. std::min keeps the window
    // inside a shorter list.
    return *std::max_element(recent.cend() - std::min(recent.size(), proficientWindow), recent.cend());
}

bool PracticeProficiencyStore::isProficient(const QString &itemID) const
{
    const std::optional<qint64> best = bestRecentWPM(itemID);
    // One fast run in the window is enough: 50, 30, 31 counts as proficient until another slow run
    // pushes the 50 out.
    return best && *best >= proficientWPM;
}

} // namespace lexo
