/*
 * Turns keystroke times into word, session and item speeds. keyTyped() and lineConfirmed() both
 * end the active word through finishActiveWord(), which adds to the session totals, stores the
 * word's speed and passes the timing to addToTally(). The tally gives an item speed when its chunk
 * is fully timed. Stored speeds and the active word refer to line numbers, so a change of layout
 * must be followed by rewrapped() or linesMoved().
 */
#include "LexoFeatures/Practice/typing/TypingSpeedMeter.h"

#include "LexoFeatures/Practice/drills/TypingText.h"
#include "LexoFeatures/Practice/typing/TypingStream.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lexo {

namespace {

// Words per minute of `chars` characters in `seconds`, five characters a word, halves away from zero.
qint64 typingWPM(qsizetype chars, double seconds)
{
    // For example, 10 characters in 2 seconds are 2 words in 1/30 minute, so 60. The callers rule
    // out zero seconds beforehand.
    return std::llround(double(chars) / 5.0 / (seconds / 60.0));
}

QString typingWordKey(qsizetype line, qsizetype word)
{
    return QString(QString::number(line) + u':' + QString::number(word));
}

double typingSeconds(std::chrono::milliseconds span)
{
    return double(span.count()) / 1000.0;
}

} // namespace

TypingSpeedMeter::TypingSpeedMeter(bool tallies)
    : m_tallies(tallies)
{
}

std::optional<qint64> TypingSpeedMeter::speedOfWord(qsizetype line, qsizetype word) const
{
    const auto found = m_wordSpeeds.constFind(typingWordKey(line, word));
    if (found == m_wordSpeeds.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<TypingSpeedMeter::ItemSpeed> TypingSpeedMeter::keyTyped(
    const TypingStream &stream, qsizetype line, const QString &text, qsizetype cursorBefore, Instant now)
{
    // Noted before the early returns, because keys inside a word start no clock but still set the
    // last-key time that lineConfirmed() uses.
    m_lastKeyAt = now;
    const QStringList characters = TypingText::characters(text);
    if (cursorBefore < 0 || cursorBefore >= characters.size() || characters[cursorBefore] == u" ")
        return std::nullopt;
    if (cursorBefore > 0 && characters[cursorBefore - 1] != u" ")
        return std::nullopt;
    const QList<TypingStream::WordRange> ranges = TypingStream::wordRanges(text);
    const auto found = std::find_if(ranges.cbegin(), ranges.cend(),
        [cursorBefore](const TypingStream::WordRange &range) { return range.start == cursorBefore; });
    if (found == ranges.cend())
        return std::nullopt;
    // The previous word must be finished before m_activeWord is overwritten. No last key is
    // passed, as m_lastKeyAt already holds the new word's first key.
    std::optional<ItemSpeed> finished = finishActiveWord(stream, now, std::nullopt);
    m_activeWord = ActiveWord { line, found - ranges.cbegin(), cursorBefore, now, found->length };
    return finished;
}

std::optional<TypingSpeedMeter::ItemSpeed> TypingSpeedMeter::lineConfirmed(const TypingStream &stream, Instant now)
{
    return finishActiveWord(stream, now, m_lastKeyAt);
}

std::optional<TypingSpeedMeter::ItemSpeed> TypingSpeedMeter::finishActiveWord(
    const TypingStream &stream, Instant end, std::optional<Instant> lastKey)
{
    if (!m_activeWord)
        return std::nullopt;
    // Taking the word out clears it even if the timing is rejected below, so a second confirmation
    // can't count it again.
    const ActiveWord word = *std::exchange(m_activeWord, std::nullopt);
    double elapsed = typingSeconds(end - word.start);
    const qsizetype n = word.length;
    if (lastKey && n >= 2) {
        // First to last keystroke spans n - 1 intervals of an n-character word.
        const double span = typingSeconds(*lastKey - word.start);
        // A 5-character word with 800 ms from first to last key has 4 intervals, which scale to
        // 800 × 5 / 4 = 1000 ms. One-character words, and spans of zero, keep the time up to the
        // confirmation.
        if (span > 0)
            elapsed = span * double(n) / double(n - 1);
    }
    if (elapsed <= 0 || n <= 0)
        return std::nullopt;
    m_typedWordChars += n;
    m_typedWordSeconds += elapsed;
    const qint64 speed = typingWPM(n, elapsed);
    if (speed > 0)
        m_wordSpeeds.insert(typingWordKey(word.line, word.index), speed);
    return addToTally(stream, word.line, word.index, n, elapsed);
}

std::optional<TypingSpeedMeter::ItemSpeed> TypingSpeedMeter::addToTally(
    const TypingStream &stream, qsizetype line, qsizetype word, qsizetype chars, double seconds)
{
    if (!m_tallies || line < 0 || line >= stream.lines.size())
        return std::nullopt;
    const qsizetype chunk = stream.lineOwner[line];
    // Moving to another chunk discards an unfinished tally, so an item speed needs the chunk's
    // words timed without another chunk's word in between.
    if (!m_chunkTally || m_chunkTally->chunkIndex != chunk)
        m_chunkTally = ChunkTally { chunk, stream.itemIDOfChunk(chunk).value_or(QString()), {} };
    // Keyed by line and word, so typing a word again replaces its timing and doesn't bring the
    // tally closer to the token count.
    m_chunkTally->windows.insert(typingWordKey(line, word), TallyWindow { chars, seconds });
    if (m_chunkTally->windows.size() != stream.tokenCountOfChunk(chunk).value_or(-1))
        return std::nullopt;
    const ChunkTally tally = *std::exchange(m_chunkTally, std::nullopt);
    qsizetype totalChars = 0;
    double totalSeconds = 0;
    for (const TallyWindow &window : tally.windows) {
        totalChars += window.chars;
        totalSeconds += window.seconds;
    }
    if (totalChars < 1 || totalSeconds <= 0)
        return std::nullopt;
    // Computed from sums, not from the mean of word speeds: 2 characters in 1 s and 8 in 3 s give
    // 30, while the single speeds 24 and 32 average 28.
    const qint64 speed = typingWPM(totalChars, totalSeconds);
    // Only the first chunk of a run of repeats counts.
    if (!stream.isFirstOfRun(chunk) || speed <= 0)
        return std::nullopt;
    return ItemSpeed { tally.itemID, speed };
}

std::optional<qint64> TypingSpeedMeter::liveSpeed(const TypingStream *stream, Instant now) const
{
    qsizetype chars = m_typedWordChars;
    double seconds = m_typedWordSeconds;
    if (m_activeWord && stream && m_activeWord->line < stream->engines.size()) {
        const qsizetype typed = stream->engines[m_activeWord->line].cursor - m_activeWord->startIndex;
        if (typed >= 1)
            chars += typed;
        // The clock of the active word runs on between keys, so the live speed sinks during a
        // pause.
        seconds += typingSeconds(now - m_activeWord->start);
    }
    if (chars >= 1 && seconds >= 1.0)
        return typingWPM(chars, seconds);
    return std::nullopt;
}

void TypingSpeedMeter::dropTiming()
{
    // Both hold line or chunk indexes that no longer fit once typing moves or lines change. The
    // session totals stay.
    m_activeWord.reset();
    m_chunkTally.reset();
}

void TypingSpeedMeter::rewrapped()
{
    m_wordSpeeds.clear();
    dropTiming();
}

void TypingSpeedMeter::linesMoved(const QHash<qsizetype, qsizetype> &kept)
{
    QHash<QString, qint64> moved;
    for (auto speed = m_wordSpeeds.cbegin(); speed != m_wordSpeeds.cend(); ++speed) {
        const qsizetype line = speed.key().section(u':', 0, 0).toLongLong();
        if (const auto to = kept.constFind(line); to != kept.cend())
            moved.insert(typingWordKey(*to, speed.key().section(u':', 1, 1).toLongLong()), *speed);
    }
    m_wordSpeeds = std::move(moved);
    dropTiming();
}

void TypingSpeedMeter::reset()
{
    m_typedWordChars = 0;
    m_typedWordSeconds = 0;
    rewrapped();
}

} // namespace lexo
