/*
 * Reads a proficiency file's bytes and saves the store's contents once changes have settled.
 * scheduleSave starts a sleeping coroutine or saves at once; save collects the contents on the
 * calling thread and posts the bytes to the writer thread. A serial number and a pending flag
 * decide which sleeper may still save. An unusable file goes through moveAside, and if the move
 * fails, writing stays blocked for the life of the object.
 */
#include "LexoPersistence/ProficiencyFile.h"

#include "LexoPlatform/Clock.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/UnusableFile.h"
#include "domain/json/JsonDecodingError.h"
#include "domain/json/JsonReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <chrono>
#include <cmath>

namespace lexo {

namespace {

// 2001-01-01 00:00:00 UTC.
constexpr qint64 kProficiencyReferenceMs = 978307200000;
// Far beyond what a store's records take: a larger file is not ours and is not read.
constexpr qint64 kProficiencyMaxFileBytes = 8 * 1024 * 1024;

} // namespace

QString ProficiencyFile::defaultFilePath(const QString &dataFolder, const QString &fileName)
{
    const QString base = dataFolder.isEmpty() ? QDir::tempPath() : dataFolder;
    return QString(base + u"/Lexo/" + fileName);
}

double ProficiencyFile::referenceSeconds(const QDateTime &date)
{
    // Fractions are kept to the millisecond: 2001-01-01 00:00:01.500 UTC gives 1.5.
    return double(date.toMSecsSinceEpoch() - kProficiencyReferenceMs) / 1000.0;
}

QDateTime ProficiencyFile::dateFromReferenceSeconds(double seconds)
{
    // Ten thousand years either way; anything further is not a date a store wrote.
    if (!std::isfinite(seconds) || std::abs(seconds) > 3.2e11)
        throw JsonDecodingError(JsonDecodingError::Kind::dataCorrupted, QStringLiteral("Date out of range"));
    // The range check above keeps the product near 3.2e14 at most, well within a qint64. For 1.5
    // this is 1500 + 978307200000 = 978307201500 ms.
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0) + kProficiencyReferenceMs, Qt::UTC);
}

QDateTime ProficiencyFile::updatedAtIn(const JsonReader &r)
{
    try {
        return dateFromReferenceSeconds(r.required<double>("updatedAt"));
    } catch (JsonDecodingError &error) {
        error.prependKey("updatedAt");
        throw;
    }
}

ProficiencyFile::ProficiencyFile(QString filePath, qint64 saveDebounceMs, Clock &clock, ModelWorkerThread &writer,
    Contents contents, QObject *parent)
    : QObject(parent)
    , m_filePath(std::move(filePath))
    , m_saveDebounceMs(saveDebounceMs)
    , m_clock(clock)
    , m_contents(std::move(contents))
    , m_writes(writer)
{
}

ProficiencyFile::~ProficiencyFile() = default;

std::optional<QByteArray> ProficiencyFile::read()
{
    const QFileInfo info(m_filePath);
    if (!info.exists())
        return std::nullopt;
    // Checked before opening, so an oversized file is never loaded into memory; one of exactly
    // 8388608 bytes is still read.
    if (info.size() > kProficiencyMaxFileBytes) {
        moveAside(u"too large");
        return std::nullopt;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        moveAside(u"not readable");
        return std::nullopt;
    }
    return file.readAll();
}

void ProficiencyFile::moveAside(QStringView reason)
{
    // Kept for whoever wants to look at it; the history starts again beside it.
    if (const std::optional<QString> aside = UnusableFile::moveAside(m_filePath, m_clock.wallNow())) {
        LexoLog::warning(LexoLog::persistence(), u"Proficiency file unusable (%{public}s) · moved aside as %{public}s",
            { reason, QFileInfo(*aside).fileName() });
        return;
    }
    m_writeBlocked = true;
    LexoLog::warning(LexoLog::persistence(),
        u"Proficiency file unusable (%{public}s) · cannot move it aside · history kept in memory only", { reason });
}

void ProficiencyFile::flush()
{
    // save() only queues the write. The wait below is unconditional, because an earlier save may
    // still be queued when nothing is pending.
    if (m_savePending)
        save();
    m_writes.finishJobs();
}

void ProficiencyFile::scheduleSave()
{
    // Makes every earlier sleeper stale. With a debounce of 500 ms, changes at 0 and 300 ms take
    // serials 1 and 2: the first sleeper wakes at 500, finds 2 and does nothing, the second saves
    // at 800.
    const quint64 serial = ++m_saveSerial;
    m_savePending = true;
    if (m_saveDebounceMs < 1) {
        save();
        return;
    }
    (void)runDelayedSave(serial);
}

QCoro::Task<> ProficiencyFile::runDelayedSave(quint64 serial)
{
    // The object may be destroyed during the sleep, so this pointer is tested before any member is
    // read again.
    const QPointer<ProficiencyFile> self(this);
    QCoro::Task<> sleeping = m_clock.sleepFor(std::chrono::milliseconds(m_saveDebounceMs));
    co_await std::move(sleeping);
    // A later change (or a flush) took over.
    if (self && m_saveSerial == serial && m_savePending)
        self->save();
}

void ProficiencyFile::save()
{
    // Retires sleepers still waiting, so a flush is not followed by a second save of the same
    // change.
    ++m_saveSerial;
    m_savePending = false;
    // Called before the blocked check, so the pruning done while making the contents also happens
    // when nothing may be written.
    const QByteArray data = m_contents();
    if (m_writeBlocked)
        return;
    // The job holds its own copies of the path and bytes and uses nothing of this object.
    m_writes.post([filePath = m_filePath, data] { write(filePath, data); });
}

void ProficiencyFile::write(const QString &filePath, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QSaveFile file(filePath);
    // QSaveFile replaces the target only in commit(), so a failure at any of these steps leaves
    // the previous file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        LexoLog::warning(LexoLog::persistence(),
            u"Proficiency file not saved · %{public}s · tried again with the next change", { file.errorString() });
    }
}

} // namespace lexo
