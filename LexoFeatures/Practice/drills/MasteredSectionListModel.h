#pragma once

#include "LexoDesignSystem/models/KeyedListModel.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The base of the drills' lists (items to type or spell, words to hear): when any entry is mastered, a
// "header" row, the mastered entries and a "divider" row; then the active entries; each part in the
// drill's order. Entry rows are keyed by the entry's id and the two section rows by keys of their own,
// so an entry mastered or restored moves between the parts with its delegate. The base answers the
// roles every such list has (the row's kind, the entry's id, mastered, current) under the names the
// drill's delegates read; a drill's list adds the roles of its own entries.
class MasteredSectionListModel : public lexo::KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the drills' lists")

public:
    // A row's kind ("kind"), as the drills' delegates read it by name
    // (`MasteredSectionListModel.Kind.header`).
    enum class Kind { header, item, divider };
    Q_ENUM(Kind)

    enum SectionRole {
        KindRole = Qt::UserRole + 1,
        IDRole,
        MasteredRole,
        CurrentRole,
        // A drill's own roles are numbered from here.
        FirstEntryRole,
    };

    static inline const QString headerKey = QStringLiteral("section:mastered");
    static inline const QString dividerKey = QStringLiteral("section:divider");

    // The row of an active entry with this id; −1 when there is none.
    Q_INVOKABLE [[nodiscard]] int indexOfItem(const QString &id) const;
    // The first entry row after `from` going `step` rows at a time (1 down, −1 up), mastered or not;
    // −1 when there is none. From −1 going down it is the first entry row.
    Q_INVOKABLE [[nodiscard]] int nextItemRow(int from, int step) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const final;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const final;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const final;

    // What the base reads of a row.
    struct Section {
        Kind kind = Kind::item;
        QString id;
        bool mastered = false;
        bool current = false;
    };

    // The rows a drill's list holds, as the base reads them (MasteredSectionRows).
    class SectionRows {
    public:
        [[nodiscard]] virtual int count() const = 0;
        [[nodiscard]] virtual Section sectionAt(int row) const = 0;

    protected:
        ~SectionRows() = default;
    };

    // A row's key for `applyKeyed`.
    [[nodiscard]] static QString sectionKey(Kind kind, const QString &id);

protected:
    // The names the delegates read the shared roles by: the id's and the mastered flag's; and the
    // drill's own roles.
    struct SectionNames {
        QByteArray id;
        QByteArray mastered;
        QHash<int, QByteArray> entryRoles;
    };

    // `rows` belongs to the drill's list, which outlives the base's every read of it.
    MasteredSectionListModel(SectionNames names, const SectionRows &rows, QObject *parent);

    // The rows in their parts: `mastered` between `header` and `divider` when there is any, then
    // `active`.
    template <class Row>
    [[nodiscard]] static QList<Row> sectioned(
        const QList<Row> &mastered, const QList<Row> &active, const Row &header, const Row &divider);
    // A drill's own role of a row (a section row's too, as its delegate reads it).
    [[nodiscard]] virtual QVariant entryData(int row, int role) const = 0;

private:
    SectionNames m_names;
    const SectionRows &m_rows;
};

template <class Row>
QList<Row> MasteredSectionListModel::sectioned(
    const QList<Row> &mastered, const QList<Row> &active, const Row &header, const Row &divider)
{
    QList<Row> rows;
    rows.reserve(mastered.size() + active.size() + 2);
    if (!mastered.isEmpty()) {
        rows.append(header);
        rows.append(mastered);
        rows.append(divider);
    }
    rows.append(active);
    return rows;
}

} // namespace lexo
