#pragma once

#include "LexoFeatures/Practice/drills/ProficiencyStore.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class Clock;
class ModelWorkerThread;
class JsonWriter;

// One practice item's typing speeds in PracticeProficiencyStore.
struct PracticeProficiencyRecord {
    static constexpr std::u16string_view typeName = u"ItemRecord";

    // Oldest first; at most five values, each at least 1.
    QList<qint64> recent;
    // When the last value was recorded (UTC). In the file: seconds since 2001-01-01 UTC.
    QDateTime updatedAt;

    [[nodiscard]] static PracticeProficiencyRecord fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const PracticeProficiencyRecord &, const PracticeProficiencyRecord &) = default;
};

// The typing speeds (words per minute) of each practice item's most recent complete runs, and whether
// the user types the item fluently. Kept in a small JSON file on this device only (not synchronised,
// not cleared at sign-out), saved a while after the last change, or at once by flush().
//
// A file that cannot be read or decoded is moved aside ("<name>.corrupt-<UTC time>") with one
// warning, and the store starts empty; a failed write is logged and tried again by the next save.
class PracticeProficiencyStore final : public ProficiencyStore<PracticeProficiencyRecord> {
    Q_OBJECT

public:
    using ItemRecord = PracticeProficiencyRecord;

    static constexpr qint64 proficientWPM = 50;
    static constexpr qsizetype proficientWindow = 3;
    static constexpr qsizetype recentLimit = 5;
    static inline const QString fileName = QStringLiteral("practice-proficiency.json");

    // "<dataFolder>/Lexo/practice-proficiency.json"; the temporary folder stands in for a missing one.
    [[nodiscard]] static QString defaultFilePath(const QString &dataFolder);

    // Loads the file at once. A `saveDebounceMs` below 1 saves on every change; `writer` writes it.
    PracticeProficiencyStore(
        QString filePath, qint64 saveDebounceMs, Clock &clock, ModelWorkerThread &writer, QObject *parent = nullptr);
    ~PracticeProficiencyStore() override;

    // Adds a speed to the item's recent runs (values below 1 are ignored) and schedules a save.
    void record(const QString &itemID, qint64 wpm, const QDateTime &at);
    // The best of the item's last three speeds; none without one.
    [[nodiscard]] std::optional<qint64> bestRecentWPM(const QString &itemID) const;
    // The best recent speed reaches 50.
    [[nodiscard]] bool isProficient(const QString &itemID) const;
};

} // namespace lexo
