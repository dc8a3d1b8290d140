#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lexo {

// One line of the typing drill: the characters (grapheme clusters) to type and what happened at each.
// A wrong character moves the cursor on like a right one and stays marked until it is erased; erasing
// never goes before `startOffset` and never takes back a keystroke or an error.
struct TypingEngine {
    enum class CharStatus { pending, correct, wrong };

    QStringList target;
    // First position that may be typed or erased; the characters before it stay pending.
    qsizetype startOffset = 0;
    QList<CharStatus> statuses;
    // Set when a wrong character was typed at the position; never cleared.
    QList<bool> everWrong;
    qsizetype cursor = 0;
    qsizetype errorCount = 0;
    // Typed characters (erasing is not a keystroke).
    qsizetype keystrokes = 0;

    TypingEngine() = default;
    // `startOffset` is clamped into the line.
    TypingEngine(const QString &line, qsizetype startOffset);

    // Types one character at the cursor: true when it equals the expected one (canonically
    // equivalent, case-sensitive). Past the end nothing changes and the answer is false.
    bool type(const QString &character);
    void backspace();

    [[nodiscard]] bool isComplete() const { return cursor >= target.size(); }
    [[nodiscard]] std::optional<QString> expectedCharacter() const;
    [[nodiscard]] qsizetype correctCount() const;
    // Correct positions over keystrokes; 1 before the first keystroke.
    [[nodiscard]] double accuracy() const;

    friend bool operator==(const TypingEngine &, const TypingEngine &) = default;
};

} // namespace lexo
