/*
 * Maps a key press or release to an action and a consumed flag, from its arguments alone. An empty
 * Decision lets the key go on, while action none with consumed set swallows it.
 */
#include "LexoFeatures/Practice/spelling/SpellingKeyRules.h"

#include "LexoFeatures/Practice/spelling/PeekScrollTracker.h"

namespace lexo {

namespace {

SpellingKeyRules::Decision spellingKeyTaken(SpellingKeyRules::Action action, bool autoRepeat)
{
    // A repeat loses its action but stays consumed, so a held key does not reach the field either.
    return { autoRepeat ? SpellingKeyRules::Action::none : action, true };
}

} // namespace

SpellingKeyRules::Decision SpellingKeyRules::press(const DrillKeyPress &press, const Field &field)
{
    const bool command = press.modifiers.testFlag(Qt::ControlModifier);
    const bool tab = press.key == Qt::Key_Tab || press.key == Qt::Key_Backtab;
    if (command && tab)
        return spellingKeyTaken(Action::focusItems, press.autoRepeat);
    // Ctrl+Tab has already returned above. A second Tab press while peeking is taken without
    // starting the peek again.
    if (press.key == Qt::Key_Tab)
        return spellingKeyTaken(field.peeking ? Action::none : Action::startPeek, press.autoRepeat);
    if (press.key == Qt::Key_Return || press.key == Qt::Key_Enter) {
        if (field.composing)
            return {};
        const bool shift = press.modifiers.testFlag(Qt::ShiftModifier);
        return spellingKeyTaken(shift ? Action::skip : Action::submit, press.autoRepeat);
    }
    if (command && (press.key == Qt::Key_R || press.key == Qt::Key_D)) {
        // Consumed even without an item, so that the field does not act on the shortcut.
        if (!field.hasItem)
            return { Action::none, true };
        return spellingKeyTaken(press.key == Qt::Key_R ? Action::replay : Action::markMastered, press.autoRepeat);
    }
    if (field.peeking && PeekScrollTracker::isScrollKey(press.key))
        return spellingKeyTaken(Action::scroll, press.autoRepeat);
    return {};
}

SpellingKeyRules::Decision SpellingKeyRules::release(const DrillKeyPress &release)
{
    if (release.key != Qt::Key_Tab)
        return {};
    // An auto-repeat release comes out as none, so holding Tab keeps the peek open.
    return spellingKeyTaken(Action::endPeek, release.autoRepeat);
}

} // namespace lexo
