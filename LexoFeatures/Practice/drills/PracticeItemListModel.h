#pragma once

#include "LexoFeatures/Practice/drills/MasteredSectionListModel.h"
#include "LexoFeatures/Practice/drills/MasteredSectionRows.h"
#include "LexoFeatures/Practice/drills/PracticeItem.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace lexo {

// A drill's item list as QML shows it (the typing and spelling drills): the mastered items first under
// their caption (`MasteredSectionListModel`), the item rows keyed by item id. Each item row carries
// the drill's score of the item (the typing drill's best recent speed, the spelling drill's clean
// days; undefined before any) and whether it counts as proficient.
class PracticeItemListModel : public lexo::MasteredSectionListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a drill's view model")

public:
    enum Role {
        ItemIDRole = IDRole,
        ArchivedRole = MasteredRole,
        TargetRole = FirstEntryRole,
        ScoreRole,
        ProficientRole,
    };

    struct Row {
        Kind kind = Kind::item;
        QString itemID;
        QString target;
        bool archived = false;
        bool current = false;
        std::optional<qint64> score;
        bool proficient = false;

        [[nodiscard]] Section section() const { return { kind, itemID, archived, current }; }
        friend bool operator==(const Row &, const Row &) = default;
    };

    // What the rows need to know of an item beyond the item itself.
    struct Lookups {
        std::function<bool(const QString &)> isArchived;
        std::function<std::optional<qint64>(const QString &)> score;
        std::function<bool(const QString &)> isProficient;
    };

    // The ends of the drills' tooltips of a row's ring or restore button.
    [[nodiscard]] static QString restoreHelp();
    [[nodiscard]] static QString markHelp();
    // The typing speed (words per minute) at which an item counts as proficient.
    static constexpr qint64 proficientWPM = 50;

    explicit PracticeItemListModel(QObject *parent = nullptr);

    void setItems(const QList<PracticeItem> &items, const std::optional<QString> &currentID, const Lookups &lookups);
    [[nodiscard]] static QList<Row> rowsFor(
        const QList<PracticeItem> &items, const std::optional<QString> &currentID, const Lookups &lookups);

    // The typing drill's tooltip of a row's ring or restore button, by the item's best recent speed
    // (a number, or undefined before any).
    Q_INVOKABLE [[nodiscard]] static QString speedHelp(bool archived, const QVariant &wpm, bool proficient);

protected:
    [[nodiscard]] QVariant entryData(int row, int role) const override;

private:
    MasteredSectionRows<Row> m_rows;
};

} // namespace lexo
