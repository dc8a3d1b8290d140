/*
 * Holds a snapshot of the practice stream's lines and serves it as list rows. Updates read the
 * stream again, compare it with the snapshot and announce only rows that differ. linesChanged
 * leads to a reread of a range of rows and streamReplaced to a comparison of the whole stream;
 * both finish in syncCurrentLine(), so the current line and chunk are published after the rows are
 * up to date.
 */
#include "LexoFeatures/Practice/typing/TypingLinesModel.h"

#include "LexoFeatures/Practice/typing/PracticeViewModel.h"
#include "LexoFeatures/Practice/typing/TypingStream.h"

namespace lexo {

TypingLinesModel::TypingLinesModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void TypingLinesModel::setPractice(PracticeViewModel *practice)
{
    if (practice == m_practice)
        return;
    if (m_practice)
        disconnect(m_practice, nullptr, this, nullptr);
    m_practice = practice;
    if (m_practice) {
        connect(m_practice, &PracticeViewModel::linesChanged, this, &TypingLinesModel::refreshLines);
        connect(m_practice, &PracticeViewModel::streamReplaced, this, &TypingLinesModel::replaceLines);
        connect(m_practice, &PracticeViewModel::streamChanged, this, &TypingLinesModel::syncCurrentLine);
    }
    // With a null practice this reads an empty list and so removes the rows of the former one.
    replaceLines();
    Q_EMIT practiceChanged();
}

TypingLine TypingLinesModel::readLine(qsizetype index) const
{
    // Requires a practice with a stream; both callers check for them first.
    const TypingStream &stream = *m_practice->stream();
    TypingLine line;
    // value() gives a default engine for an index past the end, so a row the stream no longer has
    // is read without going out of bounds.
    line.engine = stream.engines.value(index);
    line.active = index == stream.currentLine;
    line.chunk = stream.lineOwner.value(index);
    const qsizetype words = TypingStream::wordRanges(stream.lines.value(index)).size();
    // One entry per word, empty where there is no speed, so the position in the list is the word's
    // number.
    line.speeds.reserve(words);
    for (qsizetype word = 0; word < words; ++word)
        line.speeds.append(m_practice->speedOfWord(index, word));
    return line;
}

QList<TypingLine> TypingLinesModel::readLines() const
{
    QList<TypingLine> lines;
    if (!m_practice || !m_practice->stream())
        return lines;
    const qsizetype count = m_practice->stream()->lines.size();
    lines.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        lines.append(readLine(i));
    return lines;
}

void TypingLinesModel::refreshLines(int first, int last)
{
    if (!m_practice || !m_practice->stream())
        return;
    // Takes the bounds in either order and clamps them to the rows held: 7 and 3 with five rows
    // become 3 to 4. An empty model gives an upper bound of -1 and the loop does not run.
    const int from = std::max(0, std::min(first, last));
    const int to = std::min(int(m_lines.size()) - 1, std::max(first, last));
    for (int i = from; i <= to; ++i) {
        TypingLine line = readLine(i);
        if (line == m_lines[i])
            continue;
        // A keystroke leaves the chunk as it was: the views that show it are not told.
        QList<int> roles { LineRole, ClustersRole, StatusesRole, EverWrongRole, CursorRole, ActiveRole, SpeedsRole };
        if (line.chunk != m_lines[i].chunk)
            roles.append(ChunkRole);
        // Stored before the signal, because a view answers it by reading this row through
        // lineAt().
        m_lines[i] = std::move(line);
        const QModelIndex changed = index(i);
        Q_EMIT dataChanged(changed, changed, roles);
    }
    syncCurrentLine();
}

const TypingLine *TypingLinesModel::lineAt(int row) const
{
    return row >= 0 && row < m_lines.size() ? &m_lines[row] : nullptr;
}

void TypingLinesModel::replaceLines()
{
    QList<TypingLine> lines = readLines();
    const qsizetype before = m_lines.size();
    const qsizetype after = lines.size();
    // Surplus rows go first and new ones come last, each change of the list held between its begin
    // and end call, as attached views require. The rows in between keep their indexes.
    if (after < before) {
        beginRemoveRows({}, int(after), int(before - 1));
        m_lines.resize(after);
        endRemoveRows();
    }
    // Rows both streams have: report each run of rows that differ.
    qsizetype runStart = -1;
    const qsizetype shared = std::min(before, after);
    // Goes one step past the shared rows, where differs is false, so a run that reaches the last
    // of them is still closed. With four shared rows of which 1, 2 and 3 differ, the run opens at
    // 1 and is reported as 1 to 3 when i is 4.
    for (qsizetype i = 0; i <= shared; ++i) {
        const bool differs = i < shared && !(lines[i] == m_lines[i]);
        if (differs) {
            m_lines[i] = lines[i];
            if (runStart < 0)
                runStart = i;
        } else if (runStart >= 0) {
            // Without a role list the signal counts for all roles, the chunk included.
            Q_EMIT dataChanged(index(int(runStart)), index(int(i - 1)));
            runStart = -1;
        }
    }
    if (after > before) {
        beginInsertRows({}, int(before), int(after - 1));
        m_lines.append(lines.mid(before));
        endInsertRows();
    }
    if (after != before)
        Q_EMIT countChanged();
    syncCurrentLine();
}

void TypingLinesModel::syncCurrentLine()
{
    const TypingStream *stream = m_practice && m_practice->stream() ? &*m_practice->stream() : nullptr;
    const int line = stream ? int(stream->currentLine) : 0;
    const int chunk = stream ? int(stream->currentChunkIndex()) : 0;
    // Line and chunk share one signal, sent once even if both moved.
    if (line == m_currentLine && chunk == m_currentChunk)
        return;
    m_currentLine = line;
    m_currentChunk = chunk;
    Q_EMIT currentLineChanged();
}

int TypingLinesModel::chunkOfLine(int line) const
{
    // A row outside the list gives -1, which no chunk index equals.
    return line >= 0 && line < m_lines.size() ? int(m_lines[line].chunk) : -1;
}

int TypingLinesModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant TypingLinesModel::data(const QModelIndex &index, int role) const
{
    // Also makes sure that the row lies within the list, which the direct access below relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TypingLine &line = m_lines[index.row()];
    switch (role) {
    case LineRole:
        return QVariant::fromValue(line);
    case ClustersRole:
        return line.engine.target;
    case StatusesRole: {
        QVariantList statuses;
        for (TypingEngine::CharStatus status : line.engine.statuses)
            statuses.append(int(status));
        return statuses;
    }
    case EverWrongRole: {
        QVariantList everWrong;
        for (bool wrong : line.engine.everWrong)
            everWrong.append(wrong);
        return everWrong;
    }
    case CursorRole:
        return int(line.engine.cursor);
    case ChunkRole:
        return int(line.chunk);
    case ActiveRole:
        return line.active;
    case SpeedsRole: {
        QVariantList speeds;
        // A missing speed becomes an invalid QVariant and is not left out, so later speeds stay
        // lined up with their words.
        for (const std::optional<qint64> &speed : line.speeds)
            speeds.append(speed ? QVariant(*speed) : QVariant());
        return speeds;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> TypingLinesModel::roleNames() const
{
    return lineRoleNames();
}

QHash<int, QByteArray> TypingLinesModel::lineRoleNames()
{
    return {
        { LineRole, "line" },
        { ClustersRole, "clusters" },
        { StatusesRole, "statuses" },
        { EverWrongRole, "everWrong" },
        { CursorRole, "cursor" },
        { ChunkRole, "chunk" },
        { ActiveRole, "active" },
        { SpeedsRole, "speeds" },
    };
}

} // namespace lexo
