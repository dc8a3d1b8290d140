#pragma once

#include "LexoFeatures/Practice/drills/ProficiencyStoreBase.h"
#include "LexoPersistence/ProficiencyFile.h"
#include "LexoPersistence/ProficiencyStoreFile.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <utility>

namespace lexo {

class Clock;
class ModelWorkerThread;

// One record per practice item, kept in a ProficiencyFile: read at construction, saved a while after
// the last change, or at once by flush(). A save keeps the newest `recordLimit` records.
template <class Record> class ProficiencyStore : public ProficiencyStoreBase {
public:
    using StoreFile = ProficiencyStoreFile<Record>;

    static constexpr qsizetype recordLimit = 2000;

    [[nodiscard]] const QMap<QString, Record> &records() const { return m_records; }
    // Writes a pending save now and waits until it is on the disk (at quit).
    void flush() { m_file.flush(); }

protected:
    // Loads the file at once. A `saveDebounceMs` below 1 saves on every change. The file is written
    // on `writer`, which must outlive the store.
    ProficiencyStore(QString filePath, qint64 saveDebounceMs, Clock &clock, ModelWorkerThread &writer, QObject *parent)
        : ProficiencyStoreBase(parent)
        , m_file(std::move(filePath), saveDebounceMs, clock, writer, [this] { return contents(); })
        , m_records(m_file.template readRecords<Record>())
    {
    }

    // Sets the item's record, tells the readers and schedules a save.
    void store(const QString &itemID, Record record)
    {
        m_records.insert(itemID, std::move(record));
        Q_EMIT recordsChanged();
        m_file.scheduleSave();
    }

private:
    // Prunes to the newest records and encodes them.
    QByteArray contents()
    {
        if (ProficiencyFile::keepNewest(m_records, recordLimit))
            Q_EMIT recordsChanged();
        return ProficiencyFile::encoded(m_records);
    }

    ProficiencyFile m_file;
    QMap<QString, Record> m_records;
};

} // namespace lexo
