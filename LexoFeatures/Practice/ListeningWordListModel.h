#pragma once

#include "LexoDesignSystem/models/KeyedListModel.h"
#include "domain/library/LibraryWordResponse.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// The listening drill's word list as QML shows it: when any word is mastered, a "header" row, the
// mastered words and a "divider" row; then the active words; each part in the drill's playing order.
// Word rows are keyed by word id, so a word mastered or restored moves between the parts with its
// delegate. Only an active word can be current: a mastered word is never highlighted.
class ListeningWordListModel : public lexo::KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the listening view model")

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        WordRole,
        WordIDRole,
        ContentRole,
        MasteredRole,
        CurrentRole,
    };

    enum class Kind { header, word, divider };

    struct Row {
        Kind kind = Kind::word;
        LibraryWordResponse word;
        bool mastered = false;
        bool current = false;
        friend bool operator==(const Row &, const Row &) = default;
    };

    static inline const QString headerKey = QStringLiteral("section:mastered");
    static inline const QString dividerKey = QStringLiteral("section:divider");

    explicit ListeningWordListModel(QObject *parent = nullptr);

    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }
    void setWords(const QList<LibraryWordResponse> &words, const QSet<QString> &masteredIds,
        const std::optional<QString> &currentId);
    [[nodiscard]] static QList<Row> rowsFor(const QList<LibraryWordResponse> &words, const QSet<QString> &masteredIds,
        const std::optional<QString> &currentId);
    [[nodiscard]] static QString keyOf(const Row &row);
    // The row of an active word with this id; −1 when there is none.
    Q_INVOKABLE [[nodiscard]] int indexOfWord(const QString &id) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> m_rows;
};

} // namespace lexo
