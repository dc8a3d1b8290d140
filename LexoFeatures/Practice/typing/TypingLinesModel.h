#pragma once

#include "LexoFeatures/Practice/typing/PracticeViewModel.h"
#include "LexoFeatures/Practice/typing/TypingLine.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class PracticeViewModel;

// The lines of the typing drill's stream, a row per line, for the stream view. A keystroke changes
// only the rows of the lines it touched; a stream built anew inserts or removes rows at the end and
// changes only the rows that differ, so views stay built across passes and re-wraps (never a reset).
class TypingLinesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lexo::PracticeViewModel *practice READ practice WRITE setPractice NOTIFY practiceChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int currentLine READ currentLine NOTIFY currentLineChanged)
    // The chunk of the current line.
    Q_PROPERTY(int currentChunk READ currentChunk NOTIFY currentLineChanged)

public:
    enum Role {
        LineRole = Qt::UserRole + 1,
        ClustersRole,
        StatusesRole,
        EverWrongRole,
        CursorRole,
        ChunkRole,
        ActiveRole,
        SpeedsRole,
    };

    explicit TypingLinesModel(QObject *parent = nullptr);

    [[nodiscard]] PracticeViewModel *practice() const { return m_practice; }
    void setPractice(PracticeViewModel *practice);
    [[nodiscard]] int count() const { return int(m_lines.size()); }
    [[nodiscard]] int currentLine() const { return m_currentLine; }
    [[nodiscard]] int currentChunk() const { return m_currentChunk; }
    // The chunk of a line; -1 outside the stream.
    Q_INVOKABLE int chunkOfLine(int line) const;
    // A row's line as the "line" role has it, without a copy; null outside the rows.
    [[nodiscard]] const TypingLine *lineAt(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    // The roles' names, as `roleNames` gives them.
    [[nodiscard]] static QHash<int, QByteArray> lineRoleNames();

Q_SIGNALS:
    void practiceChanged();
    void countChanged();
    void currentLineChanged();

private:
    [[nodiscard]] QList<TypingLine> readLines() const;
    [[nodiscard]] TypingLine readLine(qsizetype index) const;
    void refreshLines(int first, int last);
    void replaceLines();
    void syncCurrentLine();

    QPointer<PracticeViewModel> m_practice;
    QList<TypingLine> m_lines;
    int m_currentLine = 0;
    int m_currentChunk = 0;
};

} // namespace lexo
