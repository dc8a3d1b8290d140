/*
 * Builds events from body bytes that may be cut at any point. feed() passes the bytes to the
 * splitter, and handleLine() gathers fields until a blank line emits the event and resets the
 * state. An event that grows too long sets m_dropping, which discards its remaining lines up to
 * that blank line.
 */
#include "LexoServices/sync/SSEParser.h"

#include "LexoPlatform/LexoLog.h"

#include <algorithm>

namespace lexo {

namespace {

const QString &messageType()
{
    static const QString type = QStringLiteral("message");
    return type;
}

} // namespace

SSEParser::SSEParser(qsizetype maxEventLength)
    : m_maxEventLength(maxEventLength)
    , m_splitter(maxEventLength, LineSplitter::Mode::eventStream)
    , m_type(messageType())
{
}

void SSEParser::feed(QByteArrayView bytes, QList<SSEEvent> &events)
{
    // One terminator at a time, so an over-long line is known to belong to the event it arrived in.
    while (!bytes.isEmpty()) {
        const auto end = std::find_if(bytes.begin(), bytes.end(), [](char c) { return c == '\n' || c == '\r'; });
        // The piece includes its terminator; with none left, the whole rest is fed and the line
        // continues in the next call.
        const qsizetype length = end == bytes.end() ? bytes.size() : qsizetype(end - bytes.begin()) + 1;
        m_splitter.feed(bytes.first(length), m_lines);
        bytes = bytes.sliced(length);
        if (m_splitter.takeDroppedCount() > 0)
            dropEvent(u"line longer than %ld bytes");
        for (const QString &line : std::as_const(m_lines))
            handleLine(line, events);
        m_lines.clear();
    }
}

void SSEParser::finish()
{
    m_splitter.finish(m_lines);
    m_lines.clear();
    (void)m_splitter.takeDroppedCount();
    resetEvent();
}

void SSEParser::handleLine(const QString &line, QList<SSEEvent> &events)
{
    if (line.isEmpty()) {
        // An event without data is not emitted, even if it named a type.
        if (!m_dropping && !m_data.isEmpty())
            events.append({ m_type, m_data });
        resetEvent();
        return;
    }
    if (m_dropping || line.startsWith(u':'))
        return;
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return;
    const QStringView field = QStringView(line).first(colon);
    QStringView value = QStringView(line).sliced(colon + 1);
    // Only one space is removed: "data:  a" with two spaces keeps one.
    if (value.startsWith(u' '))
        value = value.sliced(1);
    if (field == u"event") {
        m_type = value.toString();
    } else if (field == u"data") {
        // With a limit of 10 and 6 characters held, 4 more are accepted and 5 drop the event.
        if (m_data.size() + value.size() > m_maxEventLength) {
            dropEvent(u"data longer than %ld characters");
            return;
        }
        m_data += value;
    }
}

void SSEParser::dropEvent(QStringView reason)
{
    // One warning per event, however many of its lines are too long.
    if (m_dropping)
        return;
    m_dropping = true;
    m_data.clear();
    LexoLog::warning(LexoLog::sync(), QString(u"SSE event dropped · " + reason), { m_maxEventLength });
}

void SSEParser::resetEvent()
{
    m_data.clear();
    m_type = messageType();
    m_dropping = false;
}

} // namespace lexo
