#pragma once

#include "domain/library/LibraryWordResponse.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// The words of the shown group as QML lists them: one row per word with its selection and expansion
// marks. A new state is applied as removals, moves, insertions and changes by word id, never as a
// reset, so rows that stay keep their delegates; an equal state changes nothing.
class LibraryWordListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the library view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        WordRole = Qt::UserRole + 1,
        WordIDRole,
        SelectedRole,
        ExpandedRole,
    };

    struct Row {
        LibraryWordResponse word;
        bool selected = false;
        bool expanded = false;
        friend bool operator==(const Row &, const Row &) = default;
    };

    explicit LibraryWordListModel(QObject *parent = nullptr);

    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }
    [[nodiscard]] int count() const { return int(m_rows.size()); }
    // Brings the rows to the words, marking the selected ids and the expanded one.
    void setWords(const QList<LibraryWordResponse> &words, const QSet<QString> &selectedIDs,
        const std::optional<QString> &expandedID);
    void setRows(const QList<Row> &rows);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    void removeRange(int first, int last);

    QList<Row> m_rows;
};

} // namespace lexo
