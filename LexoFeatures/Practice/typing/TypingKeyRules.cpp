/*
 * Turns a key press and the panel's peek and pin flags into a Decision without keeping any state,
 * so the same press can be judged twice with the same result. The checks run from top to bottom
 * and the first match returns, which makes their order the priority between keys. A default
 * Decision lets the press go on, while the other returns claim it even when the action is none.
 */
#include "LexoFeatures/Practice/typing/TypingKeyRules.h"

#include "LexoFeatures/Practice/keyboard/KeyboardLayout.h"

namespace lexo {

namespace {

bool typingKeyIsTab(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

TypingKeyRules::Decision typingKeyConsumed(TypingKeyRules::Action action, bool click = false)
{
    return { action, true, click, {} };
}

} // namespace

TypingKeyRules::Decision TypingKeyRules::press(const Press &press, const Panel &panel)
{
    // Stands before the modifier checks, so holding Ctrl+R speaks once.
    if (press.autoRepeat)
        return typingKeyIsTab(press.key) ? typingKeyConsumed(Action::none) : Decision {};
    if (press.modifiers.testFlag(Qt::ControlModifier)) {
        if (press.key == Qt::Key_R)
            return typingKeyConsumed(Action::speak);
        if (press.key == Qt::Key_I)
            return typingKeyConsumed(Action::togglePin);
        if (press.key == Qt::Key_D)
            return typingKeyConsumed(Action::markMastered);
        return {};
    }
    if (press.modifiers.testFlag(Qt::AltModifier) || press.modifiers.testFlag(Qt::MetaModifier))
        return {};
    if (typingKeyIsTab(press.key))
        return typingKeyConsumed(Action::startPeek);
    // Sits below the Ctrl checks, so Ctrl+R still speaks during a peek.
    if (panel.detailPeek && press.key != Qt::Key_Escape)
        return typingKeyConsumed(Action::none);
    if (press.key == Qt::Key_Backspace)
        return typingKeyConsumed(Action::backspace, true);
    if (press.key == Qt::Key_Escape)
        return typingKeyConsumed(panel.islandPinned ? Action::unpin : Action::leave, true);
    if (press.key == Qt::Key_Return || press.key == Qt::Key_Enter)
        return typingKeyConsumed(Action::advance, true);
    // One character (a surrogate pair is not one), and one the layout has a key for.
    if (press.text.size() == 1 && KeyboardLayout::target(press.text))
        return { Action::type, true, false, press.text };
    return typingKeyConsumed(Action::none);
}

bool TypingKeyRules::releaseEndsPeek(int key, bool autoRepeat)
{
    return typingKeyIsTab(key) && !autoRepeat;
}

} // namespace lexo
