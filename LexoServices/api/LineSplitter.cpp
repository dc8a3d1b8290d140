/*
 * Cuts a byte stream into decoded lines across calls. feed() scans a chunk for terminators,
 * decodes a line that lies whole in it directly and gathers a split one in m_partial until
 * endLine() closes it. m_afterCR and m_discarding carry a pending CR and an over-long line into
 * the next chunk, so chunks must come in order, with finish() last.
 */
#include "LineSplitter.h"

#include <QStringDecoder>

namespace lexo {

LineSplitter::LineSplitter(qsizetype maxLineBytes, Mode mode)
    : m_maxLineBytes(maxLineBytes)
    , m_eventStream(mode == Mode::eventStream)
{
}

QString LineSplitter::decode(QByteArrayView line) const
{
    if (!m_eventStream)
        return QString::fromUtf8(line);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(line);
}

void LineSplitter::feed(QByteArrayView bytes, QList<QString> &lines)
{
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    const char *data = bytes.data();
    // After "a\r", a chunk "\nb" starts at b, so event-stream mode gets no false blank line. An
    // empty chunk leaves the flag set.
    if (m_afterCR && size > 0) {
        m_afterCR = false;
        if (data[0] == '\n')
            start = 1;
    }
    while (start < size) {
        qsizetype end = start;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        if (!m_discarding) {
            // The terminator is not counted: with a limit of 4, "ab" held and "cde" arriving make
            // 5, and the line is dropped.
            if (m_partial.size() + (end - start) > m_maxLineBytes) {
                m_discarding = true;
                m_partial.clear();
            } else if (m_partial.isEmpty() && end < size) {
                // The common case: a whole line inside one chunk needs no copy.
                if (end > start || m_eventStream)
                    lines.append(decode(QByteArrayView(data + start, end - start)));
            } else {
                m_partial.append(data + start, end - start);
            }
        }
        if (end == size)
            return;
        if (!m_partial.isEmpty() || m_discarding)
            endLine(lines);
        if (data[end] == '\r') {
            if (end + 1 == size) {
                m_afterCR = true;
                return;
            }
            if (data[end + 1] == '\n')
                ++end;
        }
        start = end + 1;
    }
}

void LineSplitter::finish(QList<QString> &lines)
{
    m_afterCR = false;
    endLine(lines);
}

void LineSplitter::endLine(QList<QString> &lines)
{
    if (m_discarding) {
        ++m_dropped;
        m_discarding = false;
    } else if (!m_partial.isEmpty()) {
        lines.append(decode(m_partial));
    }
    m_partial.clear();
}

qsizetype LineSplitter::takeDroppedCount()
{
    return std::exchange(m_dropped, 0);
}

} // namespace lexo
