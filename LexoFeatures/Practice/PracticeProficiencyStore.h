#pragma once

#include "LexoFeatures/Practice/ProficiencyFile.h"
#include "LexoFeatures/Practice/ProficiencyStoreFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class Clock;
class JsonWriter;

// The typing speeds (words per minute) of each practice item's most recent complete runs, and whether
// the user types the item fluently. Kept in a small JSON file on this device only (not synchronised,
// not cleared at sign-out), saved a while after the last change, or at once by flush().
//
// A file that cannot be read or decoded is moved aside ("<name>.corrupt-<UTC time>") with one
// warning, and the store starts empty; a failed write is logged and tried again by the next save.
class PracticeProficiencyStore final : public QObject {
    Q_OBJECT

public:
    struct ItemRecord {
        static constexpr std::u16string_view typeName = u"ItemRecord";

        // Oldest first; at most five values, each at least 1.
        QList<qint64> recent;
        // When the last value was recorded (UTC). In the file: seconds since 2001-01-01 UTC.
        QDateTime updatedAt;

        [[nodiscard]] static ItemRecord fromJson(const QJsonValue &value);
        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;

        friend bool operator==(const ItemRecord &, const ItemRecord &) = default;
    };

    using StoreFile = ProficiencyStoreFile<ItemRecord>;

    static constexpr qint64 proficientWPM = 50;
    static constexpr qsizetype proficientWindow = 3;
    static constexpr qsizetype recentLimit = 5;
    static constexpr qsizetype recordLimit = 2000;
    static inline const QString fileName = QStringLiteral("practice-proficiency.json");

    // "<dataFolder>/Lexo/practice-proficiency.json"; the temporary folder stands in for a missing one.
    [[nodiscard]] static QString defaultFilePath(const QString &dataFolder);

    // Loads the file at once. A `saveDebounceMs` below 1 saves on every change.
    PracticeProficiencyStore(QString filePath, qint64 saveDebounceMs, Clock &clock, QObject *parent = nullptr);
    ~PracticeProficiencyStore() override;

    [[nodiscard]] const QMap<QString, ItemRecord> &records() const { return m_records; }
    [[nodiscard]] const QString &filePath() const { return m_file.filePath(); }

    // Adds a speed to the item's recent runs (values below 1 are ignored) and schedules a save.
    void record(const QString &itemID, qint64 wpm, const QDateTime &at);
    // The best of the item's last three speeds; none without one.
    [[nodiscard]] std::optional<qint64> bestRecentWPM(const QString &itemID) const;
    // The best recent speed reaches 50.
    [[nodiscard]] bool isProficient(const QString &itemID) const;
    // Writes a pending save now (at quit).
    void flush() { m_file.flush(); }

Q_SIGNALS:
    void recordsChanged();

private:
    // Prunes to the newest records and encodes them.
    QByteArray contents();

    ProficiencyFile m_file;
    QMap<QString, ItemRecord> m_records;
};

} // namespace lexo
