#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

namespace lexo {

class TypingStream;

// Times the typing drill's words: a word's clock starts at its first key and stops at the next
// word's first key or at the line's confirmation (then at its last key, scaled by n / (n − 1) for
// the n − 1 intervals of an n-character word). Keeps each timed word's speed for the line under it,
// the session's running speed (five characters a word) and, per chunk, the timings that make an
// item's speed once every word of the chunk was timed; only the first chunk of a run of repeats
// gives one.
class TypingSpeedMeter {
public:
    using Instant = std::chrono::milliseconds;

    // The word being timed.
    struct ActiveWord {
        qsizetype line = 0;
        qsizetype index = 0;
        qsizetype startIndex = 0;
        Instant start { 0 };
        qsizetype length = 0;

        friend bool operator==(const ActiveWord &, const ActiveWord &) = default;
    };

    // One timed word of a chunk.
    struct TallyWindow {
        qsizetype chars = 0;
        double seconds = 0;

        friend bool operator==(const TallyWindow &, const TallyWindow &) = default;
    };

    // The timings collected for the chunk being typed, keyed like the word speeds ("line:word").
    struct ChunkTally {
        qsizetype chunkIndex = 0;
        QString itemID;
        QHash<QString, TallyWindow> windows;

        friend bool operator==(const ChunkTally &, const ChunkTally &) = default;
    };

    // An item's speed over a whole chunk, to be recorded.
    struct ItemSpeed {
        QString itemID;
        qint64 wordsPerMinute = 0;

        friend bool operator==(const ItemSpeed &, const ItemSpeed &) = default;
    };

    // Without `tallies` no chunk timings are kept and no item speed comes out.
    explicit TypingSpeedMeter(bool tallies);

    [[nodiscard]] const std::optional<ActiveWord> &activeWord() const { return m_activeWord; }
    [[nodiscard]] const std::optional<ChunkTally> &chunkTally() const { return m_chunkTally; }
    [[nodiscard]] std::optional<qint64> speedOfWord(qsizetype line, qsizetype word) const;

    // A key typed at `now` on `line` of `stream`, whose text and cursor before the key are given: the
    // first key of a word ends the word before and starts this one's clock.
    std::optional<ItemSpeed> keyTyped(
        const TypingStream &stream, qsizetype line, const QString &text, qsizetype cursorBefore, Instant now);
    // The line confirmed at `now`: the word being timed stops at its last key.
    std::optional<ItemSpeed> lineConfirmed(const TypingStream &stream, Instant now);
    // The running speed at `now`, counting the word being timed; none before a second of typing.
    [[nodiscard]] std::optional<qint64> liveSpeed(const TypingStream *stream, Instant now) const;

    // A new pass over the stream: the words' speeds go.
    void forgetWordSpeeds() { m_wordSpeeds.clear(); }
    // Typing restarts elsewhere: the word being timed and the chunk's timings go.
    void dropTiming();
    // The lines were wrapped anew: dropTiming() and the words' speeds go.
    void rewrapped();
    // The stream was built anew around the lines it kept (a kept line → its new line): dropTiming(),
    // the speeds of the kept lines' words move with them and the others go.
    void linesMoved(const QHash<qsizetype, qsizetype> &kept);
    // A new session: everything goes.
    void reset();

private:
    std::optional<ItemSpeed> finishActiveWord(const TypingStream &stream, Instant end, std::optional<Instant> lastKey);
    std::optional<ItemSpeed> addToTally(
        const TypingStream &stream, qsizetype line, qsizetype word, qsizetype chars, double seconds);

    bool m_tallies;
    qsizetype m_typedWordChars = 0;
    double m_typedWordSeconds = 0;
    QHash<QString, qint64> m_wordSpeeds;
    std::optional<ActiveWord> m_activeWord;
    std::optional<Instant> m_lastKeyAt;
    std::optional<ChunkTally> m_chunkTally;
};

} // namespace lexo
