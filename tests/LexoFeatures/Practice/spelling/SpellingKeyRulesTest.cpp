/*
 * Tables of key presses and releases with the decision expected for each. A decision pairs an
 * action with a flag that says whether the key is taken or goes on to the text field. A press is
 * judged by key, modifiers, auto-repeat and the state of the field; a release is judged by the key
 * event alone. Peeking ties the two together, as it starts on the press of Tab and ends on its
 * release.
 */
#include "LexoFeatures/Practice/spelling/SpellingKeyRules.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using SpellingKeyAction = SpellingKeyRules::Action;

constexpr auto kSpellingNoMods = Qt::NoModifier;
constexpr auto kCtrl = Qt::ControlModifier;

// One row of the press table: a key event, the field state it meets and the decision it must lead
// to. The name is printed when the row fails.
struct SpellingKeyCase {
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    // Set for the presses that a held key goes on producing after the first one.
    bool autoRepeat;
    SpellingKeyRules::Field field;
    SpellingKeyRules::Decision expected;
};

TEST(SpellingKeyRulesTest, EachPressMeetsTheFirstRuleThatApplies)
{
    // { peeking, composing, hasItem }
    const SpellingKeyRules::Field answering { false, false, true };
    // The four states differ from answering in one flag at most, so a changed decision for the
    // same key can be put down to that flag.
    const SpellingKeyRules::Field peeking { true, false, true };
    const SpellingKeyRules::Field composing { false, true, true };
    const SpellingKeyRules::Field allMastered { false, false, false };
    // The default decision has no action and leaves the key untaken, so the field or the menus can
    // still use it.
    const SpellingKeyRules::Decision passed {};
    // No action either, but the key stops here. This is what keeps a held key from doing more: the
    // first Return submits, and its repeats are swallowed instead of reaching the field.
    const SpellingKeyRules::Decision taken { SpellingKeyAction::none, true };
    const auto does = [](SpellingKeyAction action) { return SpellingKeyRules::Decision { action, true }; };
    // Rows where two rules could apply fix their order. Ctrl+Tab is also a Tab, yet it moves to
    // the items, even during a peek, where a plain Tab is just taken. Qt reports Shift+Tab as
    // Key_Backtab, so both key codes need a row with Ctrl. A missing item matters to Ctrl+R and
    // Ctrl+D but not to Tab or Return, which still peek and submit. During composition Return is
    // passed on, not taken, because the input method needs it to confirm its text.
    const SpellingKeyCase cases[] = {
        // Ctrl+Tab, with Shift too, takes the keys to the item rows, also while peeking; it is no peek.
        { "Ctrl+Tab", Qt::Key_Tab, kCtrl, false, answering, does(SpellingKeyAction::focusItems) },
        { "Ctrl+Shift+Tab", Qt::Key_Backtab, kCtrl | Qt::ShiftModifier, false, answering,
            does(SpellingKeyAction::focusItems) },
        { "Ctrl+Tab while peeking", Qt::Key_Tab, kCtrl, false, peeking, does(SpellingKeyAction::focusItems) },
        { "Ctrl+Tab repeat", Qt::Key_Tab, kCtrl, true, answering, taken },
        // Tab peeks once, whatever else is held but Ctrl; Shift+Tab (Backtab) is no peek.
        { "Tab peeks", Qt::Key_Tab, kSpellingNoMods, false, answering, does(SpellingKeyAction::startPeek) },
        { "Alt+Tab peeks", Qt::Key_Tab, Qt::AltModifier, false, answering, does(SpellingKeyAction::startPeek) },
        { "Tab with every item mastered", Qt::Key_Tab, kSpellingNoMods, false, allMastered,
            does(SpellingKeyAction::startPeek) },
        { "Tab while peeking", Qt::Key_Tab, kSpellingNoMods, false, peeking, taken },
        { "Tab repeat", Qt::Key_Tab, kSpellingNoMods, true, answering, taken },
        { "Shift+Tab goes on", Qt::Key_Backtab, Qt::ShiftModifier, false, answering, passed },
        // Return and Enter submit, with Shift they skip, once per press; a composing input method has them.
        { "Return submits", Qt::Key_Return, kSpellingNoMods, false, answering, does(SpellingKeyAction::submit) },
        { "keypad Enter submits", Qt::Key_Enter, Qt::KeypadModifier, false, answering,
            does(SpellingKeyAction::submit) },
        { "Ctrl+Return submits", Qt::Key_Return, kCtrl, false, answering, does(SpellingKeyAction::submit) },
        { "Return while peeking submits", Qt::Key_Return, kSpellingNoMods, false, peeking,
            does(SpellingKeyAction::submit) },
        { "Return with every item mastered", Qt::Key_Return, kSpellingNoMods, false, allMastered,
            does(SpellingKeyAction::submit) },
        { "Shift+Return skips", Qt::Key_Return, Qt::ShiftModifier, false, answering, does(SpellingKeyAction::skip) },
        { "Ctrl+Shift+Enter skips", Qt::Key_Enter, kCtrl | Qt::ShiftModifier, false, answering,
            does(SpellingKeyAction::skip) },
        { "Return repeat", Qt::Key_Return, kSpellingNoMods, true, answering, taken },
        { "Shift+Return repeat", Qt::Key_Return, Qt::ShiftModifier, true, answering, taken },
        { "Return while composing", Qt::Key_Return, kSpellingNoMods, false, composing, passed },
        { "Shift+Enter while composing", Qt::Key_Enter, Qt::ShiftModifier, false, composing, passed },
        // Ctrl+R and Ctrl+D act on the current item; without one they are taken all the same.
        { "Ctrl+R replays", Qt::Key_R, kCtrl, false, answering, does(SpellingKeyAction::replay) },
        { "Ctrl+Shift+R replays", Qt::Key_R, kCtrl | Qt::ShiftModifier, false, answering,
            does(SpellingKeyAction::replay) },
        { "Ctrl+D masters", Qt::Key_D, kCtrl, false, answering, does(SpellingKeyAction::markMastered) },
        { "Ctrl+D while peeking masters", Qt::Key_D, kCtrl, false, peeking, does(SpellingKeyAction::markMastered) },
        { "Ctrl+R repeat", Qt::Key_R, kCtrl, true, answering, taken },
        { "Ctrl+D repeat", Qt::Key_D, kCtrl, true, answering, taken },
        { "Ctrl+R with every item mastered", Qt::Key_R, kCtrl, false, allMastered, taken },
        { "Ctrl+D with every item mastered", Qt::Key_D, kCtrl, false, allMastered, taken },
        { "r is typed", Qt::Key_R, kSpellingNoMods, false, answering, passed },
        { "Alt+D goes on", Qt::Key_D, Qt::AltModifier, false, answering, passed },
        { "Ctrl+Q goes to the menus", Qt::Key_Q, kCtrl, false, answering, passed },
        // While peeking the arrows and page keys scroll the panel, once per press; otherwise they edit.
        { "↑ while peeking", Qt::Key_Up, kSpellingNoMods, false, peeking, does(SpellingKeyAction::scroll) },
        { "↓ while peeking", Qt::Key_Down, kSpellingNoMods, false, peeking, does(SpellingKeyAction::scroll) },
        { "PageUp while peeking", Qt::Key_PageUp, kSpellingNoMods, false, peeking, does(SpellingKeyAction::scroll) },
        { "Shift+PageDown while peeking", Qt::Key_PageDown, Qt::ShiftModifier, false, peeking,
            does(SpellingKeyAction::scroll) },
        { "↓ repeat while peeking", Qt::Key_Down, kSpellingNoMods, true, peeking, taken },
        { "← while peeking", Qt::Key_Left, kSpellingNoMods, false, peeking, passed },
        { "a while peeking is typed", Qt::Key_A, kSpellingNoMods, false, peeking, passed },
        { "↓ moves the caret", Qt::Key_Down, kSpellingNoMods, false, answering, passed },
        { "PageDown moves the caret", Qt::Key_PageDown, kSpellingNoMods, false, answering, passed },
        // Everything else goes on to the field.
        { "a", Qt::Key_A, kSpellingNoMods, false, answering, passed },
        { "Backspace", Qt::Key_Backspace, kSpellingNoMods, false, answering, passed },
        { "Escape", Qt::Key_Escape, kSpellingNoMods, false, answering, passed },
        { "Escape while peeking", Qt::Key_Escape, kSpellingNoMods, false, peeking, passed },
    };
    for (const SpellingKeyCase &c : cases) {
        // The second member of the event stays empty in every row, so the expected decisions rest
        // on key code, modifiers and repeat. Decisions are compared whole: a key wrongly taken
        // fails the row even if no action was asked for.
        EXPECT_EQ(SpellingKeyRules::press({ c.key, {}, c.modifiers, c.autoRepeat }, c.field), c.expected) << c.name;
    }
}

// A release is judged without the field state, so the end of a peek is asked for whether or not
// one is running; the caller must cope with endPeek when there is nothing to end.
TEST(SpellingKeyRulesTest, ATabReleaseIsTakenAndEndsThePeekUnlessItIsARepeat)
{
    const SpellingKeyRules::Decision ends { SpellingKeyAction::endPeek, true };
    EXPECT_EQ(SpellingKeyRules::release({ Qt::Key_Tab, {}, Qt::NoModifier, false }), ends);
    // Ctrl may go down while Tab is held for a peek. Its release must still end the peek, or the
    // panel would stay open.
    EXPECT_EQ(SpellingKeyRules::release({ Qt::Key_Tab, {}, Qt::ControlModifier, false }), ends)
        << "whatever the modifiers";
    // Tab is still held down at such a release, so ending the peek here would close it too early.
    // The key is taken all the same, as its repeated press is.
    EXPECT_EQ(SpellingKeyRules::release({ Qt::Key_Tab, {}, Qt::NoModifier, true }),
        (SpellingKeyRules::Decision { SpellingKeyAction::none, true }))
        << "X11 sends auto-repeat as release-press pairs";
    // Backtab starts no peek, so its release has none to end and goes on like its press.
    EXPECT_EQ(
        SpellingKeyRules::release({ Qt::Key_Backtab, {}, Qt::ShiftModifier, false }), SpellingKeyRules::Decision {});
    // The press of Return is taken, but its release is passed on: submitting happens on the press
    // alone.
    EXPECT_EQ(SpellingKeyRules::release({ Qt::Key_Return, {}, Qt::NoModifier, false }), SpellingKeyRules::Decision {});
}

} // namespace
} // namespace lexo
