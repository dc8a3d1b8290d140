#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace lexo {

// Splits an arriving UTF-8 byte stream into NDJSON lines. Lines end at LF, CR or CR LF only (a CR at
// the end of one chunk and an LF at the start of the next are one terminator); U+0085, U+2028 and
// U+2029 are legal inside JSON strings and never split. Bytes are cut before decoding, so a character
// may straddle chunks; ill-formed UTF-8 becomes U+FFFD. Empty lines are skipped; lines of only white
// space are kept. A line longer than `maxLineBytes` is dropped whole and counted.
//
// In event-stream mode the same rules split the lines of a server-sent-event body, except that empty
// lines are kept (a blank line ends an event) and a byte-order mark is kept as U+FEFF.
class LineSplitter {
public:
    enum class Mode { ndjson, eventStream };

    explicit LineSplitter(qsizetype maxLineBytes, Mode mode = Mode::ndjson);

    // Appends the lines completed by `bytes` to `lines`.
    void feed(QByteArrayView bytes, QList<QString> &lines);
    // The end of the stream: a last line without terminator is still a line.
    void finish(QList<QString> &lines);

    // Over-long lines dropped since the last call.
    [[nodiscard]] qsizetype takeDroppedCount();
    [[nodiscard]] qsizetype maxLineBytes() const { return m_maxLineBytes; }

private:
    void endLine(QList<QString> &lines);
    [[nodiscard]] QString decode(QByteArrayView line) const;

    qsizetype m_maxLineBytes;
    bool m_eventStream;
    QByteArray m_partial;
    bool m_afterCR = false;
    bool m_discarding = false;
    qsizetype m_dropped = 0;
};

} // namespace lexo
