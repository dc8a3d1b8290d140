#pragma once

#include "LexoServices/api/LineSplitter.h"
#include "LexoServices/sync/SSEEvent.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace lexo {

// Reads the body of one event-stream response as it arrives. Lines end at LF, CR or CR LF (also
// across chunks) and are decoded as UTF-8 once whole, so a character may straddle chunks; a
// byte-order mark is kept. A blank line ends an event, which is delivered when its data is not
// empty; "event" sets the type, "data" values are joined with nothing between them, lines starting
// with ":" and every other field ("id" and "retry" too) are ignored, as are lines without a colon.
//
// Memory is bounded: an event whose data grows past `maxEventLength` characters, or that holds a
// line longer than that many bytes, is dropped with a log line, and the rest of it is skipped.
class SSEParser {
public:
    static constexpr qsizetype defaultMaxEventLength = qsizetype(1024) * 1024;

    explicit SSEParser(qsizetype maxEventLength = defaultMaxEventLength);

    // Appends the events completed by `bytes`.
    void feed(QByteArrayView bytes, QList<SSEEvent> &events);
    // The body ended: an event whose blank line has not arrived is dropped.
    void finish();

private:
    void handleLine(const QString &line, QList<SSEEvent> &events);
    void dropEvent(QStringView reason);
    void resetEvent();

    qsizetype m_maxEventLength;
    LineSplitter m_splitter;
    QList<QString> m_lines;
    QString m_data;
    QString m_type;
    bool m_dropping = false;
};

} // namespace lexo
