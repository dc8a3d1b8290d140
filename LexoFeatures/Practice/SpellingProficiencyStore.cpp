/*
 * Keeps, for each item id, the days on which it was spelled cleanly, and saves them through a
 * ProficiencyFile. Records are read once in the constructor; recordClean changes them in memory
 * and schedules a save, and the file object gets the bytes by calling contents.
 */
#include "LexoFeatures/Practice/SpellingProficiencyStore.h"

#include "domain/json/JsonCoding.h"
#include "domain/json/JsonDecodingError.h"

#include <QDate>

namespace lexo {

SpellingProficiencyStore::ItemRecord SpellingProficiencyStore::ItemRecord::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return ItemRecord { r.required<QList<QString>>("cleanDays"), ProficiencyFile::updatedAtIn(r) };
}

void SpellingProficiencyStore::ItemRecord::writeJson(JsonWriter &w) const
{
    w.write("cleanDays", cleanDays);
    w.write("updatedAt", ProficiencyFile::referenceSeconds(updatedAt));
}

QJsonObject SpellingProficiencyStore::ItemRecord::toJson() const
{
    return JsonWriter::objectOf(*this);
}

QString SpellingProficiencyStore::defaultFilePath(const QString &dataFolder)
{
    return ProficiencyFile::defaultFilePath(dataFolder, fileName);
}

// Uses the local calendar day, zero-padded, so the fifth day of the third month ends in "03-05"
// and attempts either side of local midnight count as two days.
QString SpellingProficiencyStore::dayKey(const QDateTime &time)
{
    const QDate day = time.toLocalTime().date();
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

SpellingProficiencyStore::SpellingProficiencyStore(
    QString filePath, qint64 saveDebounceMs, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_file(std::move(filePath), saveDebounceMs, clock, [this] { return contents(); })
{
    m_records = m_file.readRecords<ItemRecord>();
}

SpellingProficiencyStore::~SpellingProficiencyStore() = default;

qsizetype SpellingProficiencyStore::cleanDayCount(const QString &itemID) const
{
    const auto found = m_records.constFind(itemID);
    return found == m_records.constEnd() ? 0 : found->cleanDays.size();
}

void SpellingProficiencyStore::recordClean(const QString &itemID, const QDateTime &time)
{
    const QString day = dayKey(time);
    ItemRecord record = m_records.value(itemID, ItemRecord { {}, time.toUTC() });
    // A second clean spelling on the same day changes nothing, not even updatedAt.
    if (record.cleanDays.contains(day))
        return;
    record.cleanDays.append(day);
    // New days are appended, so the excess is cut from the front; one day over dayLimit drops the
    // earliest recorded one.
    if (record.cleanDays.size() > dayLimit)
        record.cleanDays.remove(0, record.cleanDays.size() - dayLimit);
    record.updatedAt = time.toUTC();
    // The record is a copy, so the change takes effect only once it is put back.
    m_records.insert(itemID, record);
    Q_EMIT recordsChanged();
    m_file.scheduleSave();
}

QByteArray SpellingProficiencyStore::contents()
{
    // Encoding may first prune m_records to recordLimit, so listeners are told when that dropped
    // something.
    if (ProficiencyFile::keepNewest(m_records, recordLimit))
        Q_EMIT recordsChanged();
    return ProficiencyFile::encoded(m_records);
}

} // namespace lexo
