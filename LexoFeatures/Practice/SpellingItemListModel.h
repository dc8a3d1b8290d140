#pragma once

#include "LexoDesignSystem/KeyedListModel.h"
#include "LexoFeatures/Practice/PracticeItem.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace lexo {

// The spelling drill's items panel as QML shows it: when any item is mastered, a "header" row, the
// mastered items and a "divider" row; then the active items; each part in the drill's order. Item
// rows are keyed by item id, so an item mastered or restored moves between the parts with its
// delegate. Each item row carries its clean-day count and whether it counts as proficient.
class SpellingItemListModel : public lexo::KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the spelling view model")

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        ItemIDRole,
        TargetRole,
        ArchivedRole,
        CurrentRole,
        CleanDaysRole,
        ProficientRole,
    };

    enum class Kind { header, item, divider };

    struct Row {
        Kind kind = Kind::item;
        QString itemID;
        QString target;
        bool archived = false;
        bool current = false;
        qint64 cleanDays = 0;
        bool proficient = false;
        friend bool operator==(const Row &, const Row &) = default;
    };

    // What the rows need to know of an item beyond the item itself.
    struct Lookups {
        std::function<bool(const QString &)> isArchived;
        std::function<qint64(const QString &)> cleanDays;
        std::function<bool(const QString &)> isProficient;
    };

    static inline const QString headerKey = QStringLiteral("section:mastered");
    static inline const QString dividerKey = QStringLiteral("section:divider");
    // Days spelled right at the first try that make an item proficient.
    static constexpr qint64 proficientDays = 3;

    explicit SpellingItemListModel(QObject *parent = nullptr);

    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }
    void setItems(const QList<PracticeItem> &items, const std::optional<QString> &currentID, const Lookups &lookups);
    [[nodiscard]] static QList<Row> rowsFor(
        const QList<PracticeItem> &items, const std::optional<QString> &currentID, const Lookups &lookups);
    [[nodiscard]] static QString keyOf(const Row &row);
    // The row of an active item with this id; −1 when there is none.
    Q_INVOKABLE [[nodiscard]] int indexOfItem(const QString &id) const;

    // The tooltip of a row's ring or restore button.
    Q_INVOKABLE [[nodiscard]] static QString toggleHelp(
        bool archived, qint64 cleanDays, bool proficient, bool answerAlwaysVisible);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> m_rows;
};

} // namespace lexo
