#pragma once

#include "LexoDesignSystem/models/KeyedListModel.h"
#include "LexoFeatures/Practice/PracticeItem.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace lexo {

// A drill's item list as QML shows it: when any item is mastered, a "header" row, the mastered items
// and a "divider" row; then the active items; each part in the drill's order. Item rows are keyed by
// item id, so an item mastered or restored moves between the parts with its delegate. Each item row
// carries the drill's score of the item (the typing drill's best recent speed, the spelling drill's
// clean days; undefined before any) and whether it counts as proficient.
class PracticeItemListModel : public lexo::KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a drill's view model")

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        ItemIDRole,
        TargetRole,
        ArchivedRole,
        CurrentRole,
        ScoreRole,
        ProficientRole,
    };

    enum class Kind { header, item, divider };

    struct Row {
        Kind kind = Kind::item;
        QString itemID;
        QString target;
        bool archived = false;
        bool current = false;
        std::optional<qint64> score;
        bool proficient = false;
        friend bool operator==(const Row &, const Row &) = default;
    };

    // What the rows need to know of an item beyond the item itself.
    struct Lookups {
        std::function<bool(const QString &)> isArchived;
        std::function<std::optional<qint64>(const QString &)> score;
        std::function<bool(const QString &)> isProficient;
    };

    static inline const QString headerKey = QStringLiteral("section:mastered");
    static inline const QString dividerKey = QStringLiteral("section:divider");
    // The ends of the drills' tooltips of a row's ring or restore button.
    static inline const QString restoreHelp = QStringLiteral("恢复（重新加入练习）");
    static inline const QString markHelp = QStringLiteral("点击标记已掌握（三种练习都不再出现）");
    // The typing speed (words per minute) at which an item counts as proficient.
    static constexpr qint64 proficientWPM = 50;

    explicit PracticeItemListModel(QObject *parent = nullptr);

    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }
    void setItems(const QList<PracticeItem> &items, const std::optional<QString> &currentID, const Lookups &lookups);
    [[nodiscard]] static QList<Row> rowsFor(
        const QList<PracticeItem> &items, const std::optional<QString> &currentID, const Lookups &lookups);
    [[nodiscard]] static QString keyOf(const Row &row);
    // The row of an active item with this id; −1 when there is none.
    Q_INVOKABLE [[nodiscard]] int indexOfItem(const QString &id) const;
    // The first item row after `from` going `step` rows at a time (1 down, −1 up), mastered or not;
    // −1 when there is none. From −1 going down it is the first item row.
    Q_INVOKABLE [[nodiscard]] int nextItemRow(int from, int step) const;

    // The typing drill's tooltip of a row's ring or restore button, by the item's best recent speed
    // (a number, or undefined before any).
    Q_INVOKABLE [[nodiscard]] static QString speedHelp(bool archived, const QVariant &wpm, bool proficient);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> m_rows;
};

} // namespace lexo
