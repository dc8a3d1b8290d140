#pragma once

#include "LexoFeatures/Practice/typing/TypingLinesModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class TypingLinesModel;

// A run of a TypingLinesModel's rows, lines `first` to `last` (kept within the model), for a view
// that builds only the lines it shows. The run's two ends are set at once (`show`), so that a jump
// never passes through a run that holds both the old lines and the new. Each row carries its line's roles and its place
// in the stream (`lineIndex`). Moving the run removes the rows that left it at one end and inserts those that came in
// at the other, so the rows both runs hold keep their delegates; a line that changes inside the run changes only its
// row.
class TypingLinesWindow : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lexo::TypingLinesModel *lines READ lines WRITE setLines NOTIFY linesChanged)
    Q_PROPERTY(int first READ first NOTIFY rangeChanged)
    Q_PROPERTY(int last READ last NOTIFY rangeChanged)

public:
    // The row's line in the whole stream; the other roles are the lines model's.
    static constexpr int LineIndexRole = Qt::UserRole + 100;

    explicit TypingLinesWindow(QObject *parent = nullptr);

    [[nodiscard]] TypingLinesModel *lines() const { return m_lines; }
    void setLines(TypingLinesModel *lines);
    [[nodiscard]] int first() const { return m_first; }
    [[nodiscard]] int last() const { return m_last; }
    // Asks for lines `first` to `last`; none when `last` is before `first`.
    Q_INVOKABLE void show(int first, int last);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void linesChanged();
    void rangeChanged();

private:
    // Brings the rows to the requested run within the model's lines.
    void follow();
    // The model's rows from `from` on changed place or content: the run follows the model's size
    // and the rows it keeps from `from` on are reported changed.
    void linesMoved(int from);
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

    QPointer<TypingLinesModel> m_lines;
    int m_first = 0;
    int m_last = -1;
    // The line of the first row and how many rows there are.
    int m_shownFirst = 0;
    int m_shownCount = 0;
};

} // namespace lexo
