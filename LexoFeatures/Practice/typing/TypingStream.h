#pragma once

#include "LexoFeatures/Practice/drills/PracticeItem.h"
#include "LexoFeatures/Practice/typing/TypingEngine.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace lexo {

// The continuous text of a typing session: each item's words form a chunk, repeated as often as the
// repeat count asks (A, A, B, B), wrapped into lines of at most `maxCharsPerLine` characters (a chunk
// always starts a line; a token longer than the width gets a line of its own), one typing engine per
// line. Counts of the confirmed lines add up across passes.
struct TypingStream {
    struct Chunk {
        QString itemID;
        QStringList tokens;

        friend bool operator==(const Chunk &, const Chunk &) = default;
    };

    struct Layout {
        QStringList lines;
        // The chunk index of each line.
        QList<qsizetype> lineOwner;

        friend bool operator==(const Layout &, const Layout &) = default;
    };

    // A word of a line, in characters.
    struct WordRange {
        qsizetype start = 0;
        qsizetype length = 0;

        friend bool operator==(const WordRange &, const WordRange &) = default;
    };

    enum class AdvanceResult { advanced, refreshed, blocked };

    QList<Chunk> chunks;
    // Every token of every chunk, in order (repeats included).
    QStringList words;
    qsizetype maxCharsPerLine = 1;
    QStringList lines;
    QList<qsizetype> lineOwner;
    qsizetype currentLine = 0;
    QList<TypingEngine> engines;
    qsizetype passes = 0;
    qsizetype sessionCorrectChars = 0;
    qsizetype sessionKeystrokes = 0;
    qsizetype sessionErrors = 0;
    qsizetype linesCompleted = 0;

    // The chunks of the unarchived items with words, each `repeatCount` times in a row (at least once).
    [[nodiscard]] static QList<Chunk> buildChunks(
        const QList<PracticeItem> &items, qint64 repeatCount, const QSet<QString> &archived);
    [[nodiscard]] static Layout layoutLines(const QList<Chunk> &chunks, qsizetype maxCharsPerLine);
    [[nodiscard]] static QList<WordRange> wordRanges(const QString &line);
    // The index in `words` of the item's first word, following buildChunks' filtering; none for an
    // unknown or archived item or one without words.
    [[nodiscard]] static std::optional<qsizetype> firstWordIndex(
        const QString &itemID, const QList<PracticeItem> &items, qint64 repeatCount, const QSet<QString> &archived);
    // None when no line results.
    [[nodiscard]] static std::optional<TypingStream> make(QList<Chunk> chunks, qsizetype maxCharsPerLine);

    // Types into the current line; the engine's answer.
    bool typeCharacter(const QString &character);
    // Erases on the current line only.
    void backspace();
    // Confirms a complete line: the next line, or after the last one a new pass from the first.
    AdvanceResult advanceLine();
    // Restarts the line holding that word (clamped into `words`) at the word's first character.
    void jumpToWord(qsizetype wordIndex);
    // Re-wraps at a new width; the word being typed restarts at its first character.
    void reflow(qsizetype maxCharsPerLine);
    // Takes over what was typed in `before`, a stream of the same session built from items that
    // have changed since: the session's counts, and the typed state of every line whose chunk is
    // still here (the same repeat of the same item, with the same words) and whose text is the same.
    // When the line `before` was typing is among them, it stays the current line, cursor and all.
    // Returns where each line taken over went (a line of `before` → its line here).
    QHash<qsizetype, qsizetype> takeProgress(const TypingStream &before);

    [[nodiscard]] qsizetype currentWordIndex() const;
    [[nodiscard]] qsizetype firstWordIndexOfLine(qsizetype line) const;
    [[nodiscard]] qsizetype wordIndexInChunk() const;
    [[nodiscard]] bool isFirstOfRun(qsizetype chunk) const;
    [[nodiscard]] std::optional<qsizetype> tokenCountOfChunk(qsizetype chunk) const;
    [[nodiscard]] std::optional<QString> itemIDOfChunk(qsizetype chunk) const;
    [[nodiscard]] std::optional<QString> itemIDForLine(qsizetype line) const;
    [[nodiscard]] qsizetype currentChunkIndex() const { return lineOwner.value(currentLine); }
    [[nodiscard]] QString currentItemID() const { return itemIDForLine(currentLine).value_or(QString()); }
    [[nodiscard]] QString currentLineText() const { return lines.value(currentLine); }
    [[nodiscard]] TypingEngine currentEngine() const { return engines.value(currentLine); }
    [[nodiscard]] std::optional<QString> expectedCharacter() const;
    [[nodiscard]] bool isCurrentLineComplete() const;
    [[nodiscard]] bool isLastLine() const { return currentLine == lines.size() - 1; }
    [[nodiscard]] qsizetype liveCorrectChars() const;
    [[nodiscard]] qsizetype liveKeystrokes() const;
    [[nodiscard]] qsizetype liveErrors() const;
    [[nodiscard]] double liveAccuracy() const;

    friend bool operator==(const TypingStream &, const TypingStream &) = default;

private:
    void resetEngines();
};

} // namespace lexo
