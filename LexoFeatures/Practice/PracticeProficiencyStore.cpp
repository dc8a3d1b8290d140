#include "LexoFeatures/Practice/PracticeProficiencyStore.h"

#include "LexoPlatform/Clock.h"
#include "LexoPlatform/LexoLog.h"
#include "domain/json/JsonCoding.h"
#include "domain/json/JsonDecodingError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace lexo {

namespace {

// The file's dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 kProficiencyReferenceMs = 978307200000;
// Far beyond what 2000 records of five numbers take: a larger file is not ours and is not read.
constexpr qint64 kProficiencyMaxFileBytes = 8 * 1024 * 1024;

double proficiencySeconds(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - kProficiencyReferenceMs) / 1000.0;
}

QDateTime proficiencyDate(double seconds)
{
    // Ten thousand years either way; anything further is not a date this store wrote.
    if (!std::isfinite(seconds) || std::abs(seconds) > 3.2e11)
        throw JsonDecodingError(JsonDecodingError::Kind::dataCorrupted, QStringLiteral("Date out of range"));
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0) + kProficiencyReferenceMs, Qt::UTC);
}

} // namespace

PracticeProficiencyStore::ItemRecord PracticeProficiencyStore::ItemRecord::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    ItemRecord record;
    record.recent = r.required<QList<qint64>>("recent");
    try {
        record.updatedAt = proficiencyDate(r.required<double>("updatedAt"));
    } catch (JsonDecodingError &error) {
        error.prependKey("updatedAt");
        throw;
    }
    return record;
}

void PracticeProficiencyStore::ItemRecord::writeJson(JsonWriter &w) const
{
    w.write("recent", recent);
    w.write("updatedAt", proficiencySeconds(updatedAt));
}

QJsonObject PracticeProficiencyStore::ItemRecord::toJson() const
{
    return JsonWriter::objectOf(*this);
}

PracticeProficiencyStore::StoreFile PracticeProficiencyStore::StoreFile::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    StoreFile file;
    file.version = r.required<qint64>("version");
    const QJsonValue itemsValue = r.required<QJsonValue>("items");
    QJsonObject items;
    try {
        items = json::decodeObject(itemsValue);
    } catch (JsonDecodingError &error) {
        error.prependKey("items");
        throw;
    }
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        try {
            file.items.insert(it.key(), ItemRecord::fromJson(it.value()));
        } catch (JsonDecodingError &error) {
            error.prependKey(it.key());
            error.prependKey("items");
            throw;
        }
    }
    return file;
}

void PracticeProficiencyStore::StoreFile::appendJson(QByteArray &out) const
{
    out.append("{\"version\":");
    json::appendInteger(out, version);
    out.append(",\"items\":{");
    bool first = true;
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        if (!first)
            out.append(',');
        first = false;
        json::appendString(out, it.key());
        out.append(':');
        json::append(out, it.value());
    }
    out.append("}}");
}

QJsonObject PracticeProficiencyStore::StoreFile::toJson() const
{
    QJsonObject itemsObject;
    for (auto it = items.constBegin(); it != items.constEnd(); ++it)
        itemsObject.insert(it.key(), it.value().toJson());
    return QJsonObject { { QStringLiteral("version"), version }, { QStringLiteral("items"), itemsObject } };
}

QString PracticeProficiencyStore::defaultFilePath(const QString &dataFolder)
{
    const QString base = dataFolder.isEmpty() ? QDir::tempPath() : dataFolder;
    return QString(base + u"/Lexo/" + fileName);
}

PracticeProficiencyStore::PracticeProficiencyStore(
    QString filePath, qint64 saveDebounceMs, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_filePath(std::move(filePath))
    , m_saveDebounceMs(saveDebounceMs)
    , m_clock(clock)
{
    load();
}

PracticeProficiencyStore::~PracticeProficiencyStore() = default;

void PracticeProficiencyStore::load()
{
    const QFileInfo info(m_filePath);
    if (!info.exists())
        return;
    if (info.size() > kProficiencyMaxFileBytes) {
        moveAside(u"too large");
        return;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        moveAside(u"not readable");
        return;
    }
    const QByteArray data = file.readAll();
    file.close();
    try {
        m_records = fromJsonData<StoreFile>(data).items;
    } catch (const JsonDecodingError &) {
        moveAside(u"not a proficiency file");
    }
}

void PracticeProficiencyStore::moveAside(QStringView reason)
{
    // Kept for whoever wants to look at it; the history starts again beside it.
    const QString stamp = m_clock.wallNow().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    QString aside = QString(m_filePath + u".corrupt-" + stamp);
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = QString(m_filePath + u".corrupt-" + stamp + u'-' + QString::number(n));
    if (QFile::rename(m_filePath, aside)) {
        LexoLog::warning(LexoLog::persistence(), u"Proficiency file unusable (%{public}s) · moved aside as %{public}s",
            { reason, QFileInfo(aside).fileName() });
        return;
    }
    m_writeBlocked = true;
    LexoLog::warning(LexoLog::persistence(),
        u"Proficiency file unusable (%{public}s) · cannot move it aside · history kept in memory only", { reason });
}

void PracticeProficiencyStore::record(const QString &itemID, qint64 wpm, const QDateTime &at)
{
    if (wpm < 1)
        return;
    ItemRecord &entry = m_records[itemID];
    entry.recent.append(wpm);
    if (entry.recent.size() > recentLimit)
        entry.recent.remove(0, entry.recent.size() - recentLimit);
    entry.updatedAt = at.toUTC();
    Q_EMIT recordsChanged();
    scheduleSave();
}

std::optional<qint64> PracticeProficiencyStore::bestRecentWPM(const QString &itemID) const
{
    const auto found = m_records.constFind(itemID);
    if (found == m_records.constEnd() || found->recent.isEmpty())
        return std::nullopt;
    const QList<qint64> &recent = found->recent;
    return *std::max_element(recent.cend() - std::min(recent.size(), proficientWindow), recent.cend());
}

bool PracticeProficiencyStore::isProficient(const QString &itemID) const
{
    const std::optional<qint64> best = bestRecentWPM(itemID);
    return best && *best >= proficientWPM;
}

void PracticeProficiencyStore::flush()
{
    if (m_savePending)
        save();
}

void PracticeProficiencyStore::scheduleSave()
{
    const quint64 serial = ++m_saveSerial;
    m_savePending = true;
    if (m_saveDebounceMs < 1) {
        save();
        return;
    }
    (void)runDelayedSave(serial);
}

QCoro::Task<> PracticeProficiencyStore::runDelayedSave(quint64 serial)
{
    const QPointer<PracticeProficiencyStore> self(this);
    QCoro::Task<> sleeping = m_clock.sleepFor(std::chrono::milliseconds(m_saveDebounceMs));
    co_await std::move(sleeping);
    // A later change (or a flush) took over.
    if (self && m_saveSerial == serial && m_savePending)
        self->save();
}

void PracticeProficiencyStore::save()
{
    ++m_saveSerial;
    m_savePending = false;
    if (m_records.size() > recordLimit) {
        QList<QMap<QString, ItemRecord>::const_iterator> byAge;
        byAge.reserve(m_records.size());
        for (auto it = m_records.constBegin(); it != m_records.constEnd(); ++it)
            byAge.append(it);
        // Newest first; equal times keep the id order.
        std::stable_sort(byAge.begin(), byAge.end(),
            [](const auto &a, const auto &b) { return a.value().updatedAt > b.value().updatedAt; });
        QMap<QString, ItemRecord> kept;
        for (qsizetype i = 0; i < recordLimit; ++i)
            kept.insert(byAge[i].key(), byAge[i].value());
        m_records = std::move(kept);
        Q_EMIT recordsChanged();
    }
    if (m_writeBlocked)
        return;

    QByteArray data;
    data.reserve(64 + m_records.size() * 96);
    StoreFile { 1, m_records }.appendJson(data);
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        LexoLog::warning(LexoLog::persistence(),
            u"Proficiency file not saved · %{public}s · tried again with the next change", { file.errorString() });
    }
}

} // namespace lexo
