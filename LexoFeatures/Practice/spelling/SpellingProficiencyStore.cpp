/*
 * Keeps the clean days behind an item's proficiency: JSON coding for one record, and the step that
 * adds a day to it. The map of records and its saving belong to the ProficiencyStore base;
 * recordClean works on a copy of a record and hands it back through store(), and cleanDayCount
 * reads the same map.
 */
#include "LexoFeatures/Practice/spelling/SpellingProficiencyStore.h"

#include "domain/json/JsonCoding.h"
#include "domain/json/JsonDecodingError.h"

#include <QDate>

#include <utility>

namespace lexo {

SpellingProficiencyRecord SpellingProficiencyRecord::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return SpellingProficiencyRecord { r.required<QList<QString>>("cleanDays"), ProficiencyFile::updatedAtIn(r) };
}

void SpellingProficiencyRecord::writeJson(JsonWriter &w) const
{
    w.write("cleanDays", cleanDays);
    w.write("updatedAt", ProficiencyFile::referenceSeconds(updatedAt));
}

QJsonObject SpellingProficiencyRecord::toJson() const
{
    return JsonWriter::objectOf(*this);
}

QString SpellingProficiencyStore::defaultFilePath(const QString &dataFolder)
{
    return ProficiencyFile::defaultFilePath(dataFolder, fileName);
}

QString SpellingProficiencyStore::dayKey(const QDateTime &time)
{
    // The day follows the device's time zone: 23:30 UTC on 1 March is "-03-02" for a learner one
    // hour ahead of UTC.
    const QDate day = time.toLocalTime().date();
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

SpellingProficiencyStore::SpellingProficiencyStore(
    QString filePath, qint64 saveDebounceMs, Clock &clock, ModelWorkerThread &writer, QObject *parent)
    : ProficiencyStore(std::move(filePath), saveDebounceMs, clock, writer, parent)
{
}

SpellingProficiencyStore::~SpellingProficiencyStore() = default;

qsizetype SpellingProficiencyStore::cleanDayCount(const QString &itemID) const
{
    const auto found = records().constFind(itemID);
    return found == records().constEnd() ? 0 : found->cleanDays.size();
}

void SpellingProficiencyStore::recordClean(const QString &itemID, const QDateTime &time)
{
    const QString day = dayKey(time);
    // An item without a record starts from an empty one, so its first clean day takes the same
    // path as later ones.
    ItemRecord record = records().value(itemID, ItemRecord { {}, time.toUTC() });
    if (record.cleanDays.contains(day))
        return;
    record.cleanDays.append(day);
    // Days are appended, so the oldest stand at the front: a ninth day makes the size 9 and
    // remove(0, 1) drops the first.
    if (record.cleanDays.size() > dayLimit)
        record.cleanDays.remove(0, record.cleanDays.size() - dayLimit);
    record.updatedAt = time.toUTC();
    store(itemID, std::move(record));
}

} // namespace lexo
