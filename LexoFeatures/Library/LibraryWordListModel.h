#pragma once

#include "LexoDesignSystem/models/KeyedListModel.h"
#include "domain/library/LibraryWordResponse.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// The words of the shown group as QML lists them: one row per word with its selection and expansion
// marks, keyed by word id.
class LibraryWordListModel : public lexo::KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the library view model")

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
    // Brings the rows to the words, marking the selected ids and the expanded one.
    void setWords(const QList<LibraryWordResponse> &words, const QSet<QString> &selectedIDs,
        const std::optional<QString> &expandedID);
    void setRows(const QList<Row> &rows);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> m_rows;
};

} // namespace lexo
