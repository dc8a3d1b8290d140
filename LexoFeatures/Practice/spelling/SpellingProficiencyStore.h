#pragma once

#include "LexoFeatures/Practice/drills/ProficiencyStore.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <string_view>

namespace lexo {

class Clock;
class ModelWorkerThread;
class JsonWriter;

// One practice item's clean days in SpellingProficiencyStore.
struct SpellingProficiencyRecord {
    static constexpr std::u16string_view typeName = u"ItemRecord";

    // Day keys ("yyyy-MM-dd", local), oldest first; at most eight, no repeats.
    QList<QString> cleanDays;
    // When the last day was added (UTC). In the file: seconds since 2001-01-01 UTC.
    QDateTime updatedAt;

    [[nodiscard]] static SpellingProficiencyRecord fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const SpellingProficiencyRecord &, const SpellingProficiencyRecord &) = default;
};

// The local days on which the learner spelled each practice item right at the first try of a showing
// (the spelling drill decides what counts). Three such days make an item proficient. Kept in a small
// JSON file on this device only, saved a while after the last change, or at once by flush(); a file
// that cannot be read or decoded is moved aside and the store starts empty.
class SpellingProficiencyStore final : public ProficiencyStore<SpellingProficiencyRecord> {
    Q_OBJECT

public:
    using ItemRecord = SpellingProficiencyRecord;

    static constexpr qsizetype proficientDays = 3;
    static constexpr qsizetype dayLimit = 8;
    static inline const QString fileName = QStringLiteral("spelling-proficiency.json");

    // "<dataFolder>/Lexo/spelling-proficiency.json"; the temporary folder stands in for a missing one.
    [[nodiscard]] static QString defaultFilePath(const QString &dataFolder);
    // The local calendar day of `time`, "%04d-%02d-%02d".
    [[nodiscard]] static QString dayKey(const QDateTime &time);

    // Loads the file at once. A `saveDebounceMs` below 1 saves on every change; `writer` writes it.
    SpellingProficiencyStore(
        QString filePath, qint64 saveDebounceMs, Clock &clock, ModelWorkerThread &writer, QObject *parent = nullptr);
    ~SpellingProficiencyStore() override;

    [[nodiscard]] qsizetype cleanDayCount(const QString &itemID) const;
    [[nodiscard]] bool isProficient(const QString &itemID) const { return cleanDayCount(itemID) >= proficientDays; }
    // Adds the local day of `time` to the item's clean days (the newest eight are kept) and schedules
    // a save; a day already there changes nothing.
    void recordClean(const QString &itemID, const QDateTime &time);
};

} // namespace lexo
