/*
 * Keeps one line's typing in lists that share a single cursor: typing writes a status there and
 * steps on, erasing steps back and returns it to pending.
 */
#include "LexoFeatures/Practice/typing/TypingEngine.h"

#include "LexoFeatures/Practice/drills/TypingText.h"

#include <algorithm>

namespace lexo {

// Members initialise in declaration order, so `target` has to stay declared first: its size bounds
// the offset and sizes both lists.
TypingEngine::TypingEngine(const QString &line, qsizetype offset)
    : target(TypingText::characters(line))
    , startOffset(std::clamp<qsizetype>(offset, 0, target.size()))
    , statuses(target.size(), CharStatus::pending)
    , everWrong(target.size(), false)
    , cursor(startOffset)
{
}

bool TypingEngine::type(const QString &character)
{
    if (isComplete())
        return false;
    ++keystrokes;
    const bool matched = TypingText::sameCharacter(character, target.at(cursor));
    if (matched) {
        statuses[cursor] = CharStatus::correct;
    } else {
        statuses[cursor] = CharStatus::wrong;
        everWrong[cursor] = true;
        ++errorCount;
    }
    ++cursor;
    return matched;
}

void TypingEngine::backspace()
{
    if (cursor <= startOffset)
        return;
    --cursor;
    statuses[cursor] = CharStatus::pending;
}

std::optional<QString> TypingEngine::expectedCharacter() const
{
    if (isComplete())
        return std::nullopt;
    return target.at(cursor);
}

qsizetype TypingEngine::correctCount() const
{
    return statuses.count(CharStatus::correct);
}

double TypingEngine::accuracy() const
{
    if (keystrokes == 0)
        return 1.0;
    // Erased keys still weigh on the result: a wrong key, an erase and the right key give 1 / 2 =
    // 0.5.
    return double(correctCount()) / double(keystrokes);
}

} // namespace lexo
