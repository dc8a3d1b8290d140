#pragma once

#include "LexoPersistence/ProficiencyStoreFile.h"
#include "LexoPlatform/SerialExecutor.h"
#include "domain/json/JsonCoding.h"
#include "domain/json/JsonDecodingError.h"

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <functional>
#include <optional>

namespace lexo {

class Clock;
class JsonReader;
class ModelWorkerThread;

// The file of a practice proficiency store: one small JSON document of the user's own, on this device
// only. Read once at the store's construction; written whole through QSaveFile a debounce after the
// last change (at once with a debounce below 1), or at once by flush(). A write runs on the writer
// thread, so that the GUI thread never waits for the file's sync; flush() and the destructor wait
// for the writes asked for before them.
//
// A file that cannot be read or decoded is moved aside ("<name>.corrupt-<UTC time>") with one
// warning and never overwritten; if it cannot be moved, nothing is written at all. A failed write is
// logged and tried again by the next save.
class ProficiencyFile final : public QObject {
    Q_OBJECT

public:
    // The whole document to write, made when a save runs (the store prunes then).
    using Contents = std::function<QByteArray()>;

    // "<dataFolder>/Lexo/<fileName>"; the temporary folder stands in for a missing data folder.
    [[nodiscard]] static QString defaultFilePath(const QString &dataFolder, const QString &fileName);

    // Dates in the files count seconds from 2001-01-01 00:00:00 UTC.
    [[nodiscard]] static double referenceSeconds(const QDateTime &date);
    // Throws JsonDecodingError for a number that is no date a store wrote.
    [[nodiscard]] static QDateTime dateFromReferenceSeconds(double seconds);
    // A record's required "updatedAt".
    [[nodiscard]] static QDateTime updatedAtIn(const JsonReader &r);

    // Keeps the `limit` records with the newest `updatedAt` (equal times keep the id order); true
    // when some were dropped.
    template <class Record> static bool keepNewest(QMap<QString, Record> &records, qsizetype limit);

    // `writer` must outlive the file.
    ProficiencyFile(QString filePath, qint64 saveDebounceMs, Clock &clock, ModelWorkerThread &writer, Contents contents,
        QObject *parent = nullptr);
    ~ProficiencyFile() override;

    [[nodiscard]] const QString &filePath() const { return m_filePath; }

    // The file's bytes; none when there is no file, or when it could not be read (then it is moved
    // aside).
    [[nodiscard]] std::optional<QByteArray> read();
    // The records of the file; none without a file, empty when it could not be read or decoded (then
    // it is moved aside).
    template <class Record> [[nodiscard]] QMap<QString, Record> readRecords();
    // The whole file of `records`, version 1, compact.
    template <class Record> [[nodiscard]] static QByteArray encoded(const QMap<QString, Record> &records);
    // Moves the file aside as unusable, logging `reason`.
    void moveAside(QStringView reason);
    // Restarts the debounce (or saves at once).
    void scheduleSave();
    // Writes a pending save now and waits until it is on the disk (at quit).
    void flush();

private:
    // On the writer thread.
    static void write(const QString &filePath, const QByteArray &data);

    QCoro::Task<> runDelayedSave(quint64 serial);
    void save();

    QString m_filePath;
    qint64 m_saveDebounceMs;
    Clock &m_clock;
    Contents m_contents;
    quint64 m_saveSerial = 0;
    bool m_savePending = false;
    // The unreadable file could not be moved aside: it is never overwritten.
    bool m_writeBlocked = false;
    SerialExecutor m_writes;
};

template <class Record> bool ProficiencyFile::keepNewest(QMap<QString, Record> &records, qsizetype limit)
{
    if (records.size() <= limit)
        return false;
    using Entry = typename QMap<QString, Record>::const_iterator;
    QList<Entry> byAge;
    byAge.reserve(records.size());
    for (auto it = records.constBegin(); it != records.constEnd(); ++it)
        byAge.append(it);
    std::stable_sort(byAge.begin(), byAge.end(),
        [](const Entry &a, const Entry &b) { return a.value().updatedAt > b.value().updatedAt; });
    QMap<QString, Record> kept;
    for (qsizetype i = 0; i < limit; ++i)
        kept.insert(byAge[i].key(), byAge[i].value());
    records = std::move(kept);
    return true;
}

template <class Record> QMap<QString, Record> ProficiencyFile::readRecords()
{
    const std::optional<QByteArray> data = read();
    if (!data)
        return {};
    try {
        return fromJsonData<ProficiencyStoreFile<Record>>(*data).items;
    } catch (const JsonDecodingError &) {
        moveAside(u"not a proficiency file");
        return {};
    }
}

template <class Record> QByteArray ProficiencyFile::encoded(const QMap<QString, Record> &records)
{
    QByteArray data;
    data.reserve(64 + records.size() * 96);
    ProficiencyStoreFile<Record> { 1, records }.appendJson(data);
    return data;
}

} // namespace lexo
