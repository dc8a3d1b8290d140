/*
 * Keeps each item's recent typing speeds in memory, with ProficiencyFile doing the reading and the
 * delayed saving. The constructor loads the records, record() adds a speed and schedules a save,
 * and contents() is the callback that supplies the bytes to write. The queries judge an item by
 * its newest speeds only.
 */
#include "LexoFeatures/Practice/PracticeProficiencyStore.h"

#include "domain/json/JsonCoding.h"
#include "domain/json/JsonDecodingError.h"

#include <algorithm>

namespace lexo {

PracticeProficiencyStore::ItemRecord PracticeProficiencyStore::ItemRecord::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return ItemRecord { r.required<QList<qint64>>("recent"), ProficiencyFile::updatedAtIn(r) };
}

void PracticeProficiencyStore::ItemRecord::writeJson(JsonWriter &w) const
{
    w.write("recent", recent);
    w.write("updatedAt", ProficiencyFile::referenceSeconds(updatedAt));
}

QJsonObject PracticeProficiencyStore::ItemRecord::toJson() const
{
    return JsonWriter::objectOf(*this);
}

QString PracticeProficiencyStore::defaultFilePath(const QString &dataFolder)
{
    return ProficiencyFile::defaultFilePath(dataFolder, fileName);
}

PracticeProficiencyStore::PracticeProficiencyStore(
    QString filePath, qint64 saveDebounceMs, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_file(std::move(filePath), saveDebounceMs, clock, [this] { return contents(); })
{
    m_records = m_file.readRecords<ItemRecord>();
}

PracticeProficiencyStore::~PracticeProficiencyStore() = default;

void PracticeProficiencyStore::record(const QString &itemID, qint64 wpm, const QDateTime &at)
{
    // Returns before the lookup below, which would create an empty entry for a new item.
    if (wpm < 1)
        return;
    ItemRecord &entry = m_records[itemID];
    entry.recent.append(wpm);
    // Speeds are appended, so the oldest are at the front and are the ones dropped.
    if (entry.recent.size() > recentLimit)
        entry.recent.remove(0, entry.recent.size() - recentLimit);
    entry.updatedAt = at.toUTC();
    Q_EMIT recordsChanged();
    m_file.scheduleSave();
}

std::optional<qint64> PracticeProficiencyStore::bestRecentWPM(const QString &itemID) const
{
    const auto found = m_records.constFind(itemID);
    if (found == m_records.constEnd() || found->recent.isEmpty())
        return std::nullopt;
    const QList<qint64> &recent = found->recent;
    // Takes the highest of the last proficientWindow speeds, or of all when there are fewer. An
    // old high speed stops counting once enough newer ones follow it, so an item can lose its
    // proficiency. The range is not empty here, so the result can be dereferenced.
    return *std::max_element(recent.cend() - std::min(recent.size(), proficientWindow), recent.cend());
}

bool PracticeProficiencyStore::isProficient(const QString &itemID) const
{
    const std::optional<qint64> best = bestRecentWPM(itemID);
    return best && *best >= proficientWPM;
}

QByteArray PracticeProficiencyStore::contents()
{
    // Trimming to recordLimit happens at saving, not in record(). A trimmed item loses its speed
    // and proficiency in memory too, so listeners have to be told.
    if (ProficiencyFile::keepNewest(m_records, recordLimit))
        Q_EMIT recordsChanged();
    return ProficiencyFile::encoded(m_records);
}

} // namespace lexo
