/*
 * Lays practice items out as typing lines and tracks progress through them. buildChunks() repeats
 * each item's words, make() wraps the chunks into lines, and each line gets a TypingEngine at the
 * same index; lineOwner maps it back to its chunk. Keys go to the current line's engine, and
 * advanceLine() folds that engine's figures into the session totals. reflow() wraps the same
 * chunks anew and keeps the word position, while takeProgress() carries engines over from an
 * earlier stream.
 */
#include "LexoFeatures/Practice/typing/TypingStream.h"

#include "LexoFeatures/Practice/drills/TypingText.h"

#include <QPair>

#include <algorithm>

namespace lexo {

namespace {

qsizetype streamRepeats(qint64 repeatCount)
{
    // A count of zero or less still gives one repeat, so an item is not lost through its repeat
    // setting.
    return qsizetype(std::max<qint64>(1, repeatCount));
}

qsizetype streamWidth(qsizetype maxCharsPerLine)
{
    return std::max<qsizetype>(1, maxCharsPerLine);
}

qsizetype streamLength(const QString &text)
{
    return TypingText::characters(text).size();
}

} // namespace

QList<TypingStream::Chunk> TypingStream::buildChunks(
    const QList<PracticeItem> &items, qint64 repeatCount, const QSet<QString> &archived)
{
    QList<Chunk> chunks;
    const qsizetype repeats = streamRepeats(repeatCount);
    for (const PracticeItem &item : items) {
        if (archived.contains(item.id))
            continue;
        const QStringList tokens = TypingText::words(item.target);
        if (tokens.isEmpty())
            continue;
        // Repeats of an item stand next to each other, which isFirstOfRun() relies on to tell the
        // first from the rest.
        for (qsizetype i = 0; i < repeats; ++i)
            chunks.append(Chunk { item.id, tokens });
    }
    return chunks;
}

// Wraps greedily, and a chunk begins on a new line, so each line has exactly one owner. At width
// 11, "one two three four" becomes "one two" and "three four", since adding "three" would need 13.
// A token wider than the limit is not split but takes a line of its own. Lengths count TypingText
// characters, the same units as the engines' cursor positions.
TypingStream::Layout TypingStream::layoutLines(const QList<Chunk> &chunks, qsizetype maxCharsPerLine)
{
    const qsizetype width = streamWidth(maxCharsPerLine);
    Layout layout;
    for (qsizetype c = 0; c < chunks.size(); ++c) {
        QString line;
        qsizetype length = 0;
        for (const QString &token : chunks[c].tokens) {
            if (token.isEmpty())
                continue;
            const qsizetype tokenLength = streamLength(token);
            if (line.isEmpty()) {
                line = token;
                length = tokenLength;
            } else if (length + 1 + tokenLength <= width) {
                line += u' ' + token;
                length += 1 + tokenLength;
            } else {
                layout.lines.append(line);
                layout.lineOwner.append(c);
                line = token;
                length = tokenLength;
            }
        }
        if (!line.isEmpty()) {
            layout.lines.append(line);
            layout.lineOwner.append(c);
        }
    }
    return layout;
}

// Gives starts and lengths in characters: "ab cd" yields 0 with length 2 and 3 with length 2. Runs
// of spaces produce no empty words.
QList<TypingStream::WordRange> TypingStream::wordRanges(const QString &line)
{
    QList<WordRange> ranges;
    const QStringList characters = TypingText::characters(line);
    qsizetype i = 0;
    while (i < characters.size()) {
        if (characters[i] == u" ") {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < characters.size() && characters[i] != u" ")
            ++i;
        ranges.append(WordRange { start, i - start });
    }
    return ranges;
}

// Skips archived items and multiplies by repeats just as buildChunks() does, so the result fits
// jumpToWord() on a stream built from the same arguments. With items of 3, 2 and 4 words and 2
// repeats, the third starts at word 10. An archived, absent or wordless item gives none.
std::optional<qsizetype> TypingStream::firstWordIndex(
    const QString &itemID, const QList<PracticeItem> &items, qint64 repeatCount, const QSet<QString> &archived)
{
    qsizetype running = 0;
    const qsizetype repeats = streamRepeats(repeatCount);
    for (const PracticeItem &item : items) {
        if (archived.contains(item.id))
            continue;
        const qsizetype count = TypingText::words(item.target).size();
        if (item.id == itemID) {
            if (count == 0)
                return std::nullopt;
            return running;
        }
        running += count * repeats;
    }
    return std::nullopt;
}

std::optional<TypingStream> TypingStream::make(QList<Chunk> chunkList, qsizetype maxCharsPerLine)
{
    TypingStream stream;
    for (Chunk &chunk : chunkList) {
        // Empty tokens never reach a line, so leaving them in would make chunk token counts and
        // word indexes disagree with the words laid out.
        chunk.tokens.removeAll(QString());
        if (!chunk.tokens.isEmpty())
            stream.chunks.append(std::move(chunk));
    }
    stream.maxCharsPerLine = streamWidth(maxCharsPerLine);
    Layout layout = layoutLines(stream.chunks, stream.maxCharsPerLine);
    // A returned stream has at least one line, with currentLine able to point at a real engine.
    if (layout.lines.isEmpty())
        return std::nullopt;
    for (const Chunk &chunk : std::as_const(stream.chunks))
        stream.words += chunk.tokens;
    stream.lines = std::move(layout.lines);
    stream.lineOwner = std::move(layout.lineOwner);
    stream.resetEngines();
    return stream;
}

// Rebuilds the engines one per line in line order, dropping what was typed in them. It must follow
// any replacement of lines, since both lists are read with the same index.
void TypingStream::resetEngines()
{
    engines.clear();
    engines.reserve(lines.size());
    for (const QString &line : std::as_const(lines))
        engines.append(TypingEngine(line, 0));
}

bool TypingStream::typeCharacter(const QString &character)
{
    if (currentLine < 0 || currentLine >= engines.size())
        return false;
    return engines[currentLine].type(character);
}

void TypingStream::backspace()
{
    if (currentLine >= 0 && currentLine < engines.size())
        engines[currentLine].backspace();
}

TypingStream::AdvanceResult TypingStream::advanceLine()
{
    // Also false when currentLine is out of range, so the indexing below needs no check of its
    // own.
    if (!isCurrentLineComplete())
        return AdvanceResult::blocked;
    const TypingEngine &engine = engines[currentLine];
    // Read before currentLine moves or the engines are rebuilt, as the reference points into the
    // list that resetEngines() clears. The live figures add the current engine to these totals, so
    // moving on keeps the finished line from counting twice.
    sessionCorrectChars += engine.correctCount();
    sessionKeystrokes += engine.keystrokes;
    sessionErrors += engine.errorCount;
    ++linesCompleted;
    if (!isLastLine()) {
        ++currentLine;
        return AdvanceResult::advanced;
    }
    // After the last line the stream starts over with fresh engines; the session totals carry on
    // across passes.
    ++passes;
    currentLine = 0;
    resetEngines();
    return AdvanceResult::refreshed;
}

void TypingStream::jumpToWord(qsizetype wordIndex)
{
    if (words.isEmpty() || lines.isEmpty())
        return;
    // Out-of-range indexes go to the nearest word. The loop then takes off each line's words: with
    // lines of 3 and 4 words, index 5 leaves 2, the third word of the second line.
    qsizetype remaining = std::clamp<qsizetype>(wordIndex, 0, words.size() - 1);
    for (qsizetype line = 0; line < lines.size(); ++line) {
        const QList<WordRange> ranges = wordRanges(lines[line]);
        if (remaining < ranges.size()) {
            // Typing on the target line restarts with the cursor at the word's start; the engines
            // of other lines are left as they are.
            engines[line] = TypingEngine(lines[line], ranges[remaining].start);
            currentLine = line;
            return;
        }
        remaining -= ranges.size();
    }
}

void TypingStream::reflow(qsizetype newWidth)
{
    const qsizetype width = streamWidth(newWidth);
    if (width == maxCharsPerLine)
        return;
    Layout layout = layoutLines(chunks, width);
    if (layout.lines.isEmpty())
        return;
    // A new width that wraps the same way only needs recording, which keeps the typed state of
    // every line.
    if (layout.lines == lines) {
        maxCharsPerLine = width;
        return;
    }
    // Read while lines and engines still belong to the old wrapping. The word index is the one
    // position that survives a new layout, because the order of words doesn't change.
    const qsizetype word = currentWordIndex();
    maxCharsPerLine = width;
    lines = std::move(layout.lines);
    lineOwner = std::move(layout.lineOwner);
    resetEngines();
    currentLine = 0;
    jumpToWord(word);
}

QHash<qsizetype, qsizetype> TypingStream::takeProgress(const TypingStream &before)
{
    passes = before.passes;
    sessionCorrectChars = before.sessionCorrectChars;
    sessionKeystrokes = before.sessionKeystrokes;
    sessionErrors = before.sessionErrors;
    linesCompleted = before.linesCompleted;

    // A chunk is known by its item and which of that item's repeats it is.
    const auto chunkKeys = [](const QList<Chunk> &list) {
        QList<QPair<QString, qsizetype>> keys;
        QHash<QString, qsizetype> repeats;
        for (const Chunk &chunk : list)
            keys.append({ chunk.itemID, repeats[chunk.itemID]++ });
        return keys;
    };
    const auto firstLines = [](const TypingStream &stream) {
        QList<qsizetype> first(stream.chunks.size(), -1);
        // Walking backwards leaves the lowest line of each chunk as the last one written; -1 marks
        // a chunk without lines.
        for (qsizetype line = stream.lineOwner.size() - 1; line >= 0; --line)
            first[stream.lineOwner[line]] = line;
        return first;
    };
    QHash<QPair<QString, qsizetype>, qsizetype> earlierChunks;
    const QList<QPair<QString, qsizetype>> earlierKeys = chunkKeys(before.chunks);
    for (qsizetype chunk = 0; chunk < earlierKeys.size(); ++chunk)
        earlierChunks.insert(earlierKeys[chunk], chunk);
    const QList<qsizetype> earlierFirst = firstLines(before);
    const QList<qsizetype> first = firstLines(*this);
    const QList<QPair<QString, qsizetype>> keys = chunkKeys(chunks);

    QHash<qsizetype, qsizetype> moved;
    for (qsizetype chunk = 0; chunk < chunks.size(); ++chunk) {
        const auto found = earlierChunks.constFind(keys[chunk]);
        // A chunk whose words changed keeps its fresh engines, since old progress would belong to
        // different text.
        if (found == earlierChunks.cend() || before.chunks[*found].tokens != chunks[chunk].tokens)
            continue;
        // Walks both chunks' lines in step until either one ends. Lines wrapped differently are
        // passed over, and later pairs with equal text can still match.
        for (qsizetype line = first[chunk], earlier = earlierFirst[*found];
             line >= 0 && earlier >= 0 && line < lines.size() && lineOwner[line] == chunk
             && earlier < before.lines.size() && before.lineOwner[earlier] == *found;
             ++line, ++earlier) {
            if (lines[line] != before.lines[earlier])
                continue;
            engines[line] = before.engines[earlier];
            moved.insert(earlier, line);
        }
    }
    // If the line being typed wasn't kept, currentLine stays where this stream had it. The
    // returned map goes from old line to new, the direction TypingSpeedMeter::linesMoved()
    // expects.
    if (const auto current = moved.constFind(before.currentLine); current != moved.cend())
        currentLine = *current;
    return moved;
}

qsizetype TypingStream::currentWordIndex() const
{
    if (lines.isEmpty())
        return 0;
    const qsizetype before = firstWordIndexOfLine(currentLine);
    const QList<WordRange> ranges = wordRanges(lines.value(currentLine));
    const qsizetype cursor = engines.value(currentLine).cursor;
    qsizetype inLine = 0;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        // The last word starting at or before the cursor wins, so a cursor on the space after a
        // word still belongs to that word. In "ab cd", cursor 2 gives word 0 and cursor 3 gives
        // word 1.
        if (ranges[i].start <= cursor)
            inLine = i;
    }
    return before + inLine;
}

qsizetype TypingStream::firstWordIndexOfLine(qsizetype line) const
{
    // A line past the end is treated as the last one, and a negative line counts no words.
    const qsizetype last = std::min<qsizetype>(line, lines.size() - 1);
    qsizetype count = 0;
    for (qsizetype i = 0; i < last; ++i)
        count += wordRanges(lines[i]).size();
    return count;
}

qsizetype TypingStream::wordIndexInChunk() const
{
    qsizetype before = 0;
    const qsizetype chunk = currentChunkIndex();
    for (qsizetype i = 0; i < chunk && i < chunks.size(); ++i)
        before += chunks[i].tokens.size();
    // With two chunks of 4 words and the cursor on stream word 6, the result is 2. It is counted
    // from the start of this repeat, so it can index the item's own words.
    return currentWordIndex() - before;
}

bool TypingStream::isFirstOfRun(qsizetype chunk) const
{
    if (chunk < 0 || chunk >= chunks.size())
        return false;
    // For the chunks A, A, B this holds for the first and third. Comparing neighbours means an
    // item that returns after another one starts a new run.
    return chunk == 0 || chunks[chunk].itemID != chunks[chunk - 1].itemID;
}

std::optional<qsizetype> TypingStream::tokenCountOfChunk(qsizetype chunk) const
{
    if (chunk < 0 || chunk >= chunks.size())
        return std::nullopt;
    return chunks[chunk].tokens.size();
}

std::optional<QString> TypingStream::itemIDOfChunk(qsizetype chunk) const
{
    if (chunk < 0 || chunk >= chunks.size())
        return std::nullopt;
    return chunks[chunk].itemID;
}

std::optional<QString> TypingStream::itemIDForLine(qsizetype line) const
{
    if (line < 0 || line >= lineOwner.size())
        return std::nullopt;
    return itemIDOfChunk(lineOwner[line]);
}

std::optional<QString> TypingStream::expectedCharacter() const
{
    if (currentLine < 0 || currentLine >= engines.size())
        return std::nullopt;
    return engines[currentLine].expectedCharacter();
}

bool TypingStream::isCurrentLineComplete() const
{
    return currentLine >= 0 && currentLine < engines.size() && engines[currentLine].isComplete();
}

// Adds the unfinished line to the totals folded in by advanceLine(), so the figure moves with each
// key and not just at line ends.
qsizetype TypingStream::liveCorrectChars() const
{
    return sessionCorrectChars + currentEngine().correctCount();
}

qsizetype TypingStream::liveKeystrokes() const
{
    return sessionKeystrokes + currentEngine().keystrokes;
}

qsizetype TypingStream::liveErrors() const
{
    return sessionErrors + currentEngine().errorCount;
}

double TypingStream::liveAccuracy() const
{
    const qsizetype keystrokes = liveKeystrokes();
    // Before the first keystroke accuracy counts as full, which also avoids dividing by zero;
    // later, 45 correct of 50 give 0.9.
    if (keystrokes == 0)
        return 1.0;
    return double(liveCorrectChars()) / double(keystrokes);
}

} // namespace lexo
