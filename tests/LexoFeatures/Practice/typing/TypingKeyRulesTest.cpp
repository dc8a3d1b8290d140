/*
 * Feeds single key presses, together with the state of the panel, to TypingKeyRules::press and
 * compares the whole Decision. The rules are ordered and the first match wins: Ctrl, then Alt and
 * Meta, then Tab and repeats, then peeking, then the editing keys, then typed characters, with
 * swallowing as the last resort. The rules hold no state here: peeking and pinning are passed in
 * with each press, and a separate query tells whether a key release ends the peek.
 */
#include "LexoFeatures/Practice/typing/TypingKeyRules.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using TypingKeyAction = TypingKeyRules::Action;

constexpr auto kTypingNoMods = Qt::NoModifier;

// One press, the panel it meets and the full decision expected. The name is printed on failure,
// since many rows differ in one field only.
struct TypingKeyCase {
    const char *name;
    int key;
    QString text;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    TypingKeyRules::Panel panel;
    TypingKeyRules::Decision expected;
};

TEST(TypingKeyRulesTest, EachPressMeetsTheFirstRuleThatApplies)
{
    // The first flag of a Panel is peeking, the second pinned.
    const TypingKeyRules::Panel idle {};
    const TypingKeyRules::Panel peeking { true, false };
    const TypingKeyRules::Panel pinned { false, true };
    const TypingKeyRules::Panel peekingPinned { true, true };
    // The default decision leaves the key to others, such as the menus; `swallowed` also does
    // nothing, but claims the key so that it goes no further. The two differ only in the second
    // value; the third is the click.
    const TypingKeyRules::Decision passed {};
    const TypingKeyRules::Decision swallowed { TypingKeyAction::none, true, false, {} };
    const TypingKeyCase cases[] = {
        // Ctrl: by the key, whatever the text; other Ctrl keys reach the menus, also while peeking.
        { "Ctrl+R replays", Qt::Key_R, "\x12", Qt::ControlModifier, false, idle,
            { TypingKeyAction::speak, true, false, {} } },
        { "Ctrl+Shift+R replays", Qt::Key_R, "\x12", Qt::ControlModifier | Qt::ShiftModifier, false, idle,
            { TypingKeyAction::speak, true, false, {} } },
        { "Ctrl+I pins", Qt::Key_I, "\t", Qt::ControlModifier, false, peeking,
            { TypingKeyAction::togglePin, true, false, {} } },
        { "Ctrl+D masters", Qt::Key_D, "\x04", Qt::ControlModifier, false, idle,
            { TypingKeyAction::markMastered, true, false, {} } },
        { "Ctrl+Q passes", Qt::Key_Q, "\x11", Qt::ControlModifier, false, peeking, passed },
        { "Ctrl+1 passes", Qt::Key_1, "1", Qt::ControlModifier, false, idle, passed },
        { "Ctrl+Tab passes", Qt::Key_Tab, "\t", Qt::ControlModifier, false, idle, passed },
        // Alt and Meta pass and type nothing; AltGr is neither.
        { "Meta+A passes", Qt::Key_A, "a", Qt::MetaModifier, false, idle, passed },
        { "Alt+E passes", Qt::Key_E, "e", Qt::AltModifier, false, idle, passed },
        { "Alt+Escape passes", Qt::Key_Escape, "\x1b", Qt::AltModifier, false, pinned, passed },
        { "AltGr+e is no layout key", Qt::Key_E, "\u20AC", Qt::GroupSwitchModifier, false, idle, swallowed },
        // Tab peeks, also Shift+Tab; its repeats are swallowed, other repeats pass unhandled.
        { "Tab peeks", Qt::Key_Tab, "\t", kTypingNoMods, false, idle, { TypingKeyAction::startPeek, true, false, {} } },
        { "Shift+Tab peeks", Qt::Key_Backtab, "", Qt::ShiftModifier, false, idle,
            { TypingKeyAction::startPeek, true, false, {} } },
        { "Tab repeat", Qt::Key_Tab, "\t", kTypingNoMods, true, peeking, swallowed },
        { "k repeat", Qt::Key_K, "k", kTypingNoMods, true, idle, passed },
        { "Backspace repeat", Qt::Key_Backspace, "\b", kTypingNoMods, true, idle, passed },
        // While peeking everything but Escape is swallowed.
        { "k while peeking", Qt::Key_K, "k", kTypingNoMods, false, peeking, swallowed },
        { "Return while peeking", Qt::Key_Return, "\r", kTypingNoMods, false, peeking, swallowed },
        { "Escape while peeking", Qt::Key_Escape, "\x1b", kTypingNoMods, false, peeking,
            { TypingKeyAction::leave, true, true, {} } },
        { "Escape while peeking, pinned", Qt::Key_Escape, "\x1b", kTypingNoMods, false, peekingPinned,
            { TypingKeyAction::unpin, true, true, {} } },
        // Backspace, Escape and Return click first.
        { "Backspace", Qt::Key_Backspace, "\b", kTypingNoMods, false, idle,
            { TypingKeyAction::backspace, true, true, {} } },
        { "Escape unpins", Qt::Key_Escape, "\x1b", kTypingNoMods, false, pinned,
            { TypingKeyAction::unpin, true, true, {} } },
        { "Escape leaves", Qt::Key_Escape, "\x1b", kTypingNoMods, false, idle,
            { TypingKeyAction::leave, true, true, {} } },
        { "Return", Qt::Key_Return, "\r", kTypingNoMods, false, idle, { TypingKeyAction::advance, true, true, {} } },
        { "keypad Enter", Qt::Key_Enter, "\r", Qt::KeypadModifier, false, idle,
            { TypingKeyAction::advance, true, true, {} } },
        // Characters of the layout are typed; Shift is not rejected.
        { "k", Qt::Key_K, "k", kTypingNoMods, false, idle,
            { TypingKeyAction::type, true, false, QStringLiteral("k") } },
        { "Shift+a", Qt::Key_A, "A", Qt::ShiftModifier, false, idle,
            { TypingKeyAction::type, true, false, QStringLiteral("A") } },
        { "space", Qt::Key_Space, " ", kTypingNoMods, false, idle,
            { TypingKeyAction::type, true, false, QStringLiteral(" ") } },
        { "keypad 5", Qt::Key_5, "5", Qt::KeypadModifier, false, idle,
            { TypingKeyAction::type, true, false, QStringLiteral("5") } },
        // Everything else is swallowed without a sound.
        { "e circumflex", Qt::Key_Ecircumflex, "\u00EA", kTypingNoMods, false, idle, swallowed },
        { "F5", Qt::Key_F5, "", kTypingNoMods, false, idle, swallowed },
        { "left arrow", Qt::Key_Left, "", kTypingNoMods, false, idle, swallowed },
        { "Delete", Qt::Key_Delete, "\x7f", kTypingNoMods, false, idle, swallowed },
        { "two characters", Qt::Key_unknown, "ab", kTypingNoMods, false, idle, swallowed },
        { "an emoji", Qt::Key_unknown, "\U0001F600", kTypingNoMods, false, idle, swallowed },
    };
    for (const TypingKeyCase &c : cases) {
        // The braces build the press from key, text, modifiers and auto-repeat, in that order.
        EXPECT_EQ(TypingKeyRules::press({ c.key, c.text, c.modifiers, c.autoRepeat }, c.panel), c.expected) << c.name;
    }
}

// Both Tab and Backtab end the peek, because Shift may be pressed or let go while Tab is held, and
// the release may then name the other key than the press did.
TEST(TypingKeyRulesTest, OnlyARealTabReleaseEndsThePeek)
{
    EXPECT_TRUE(TypingKeyRules::releaseEndsPeek(Qt::Key_Tab, false));
    EXPECT_TRUE(TypingKeyRules::releaseEndsPeek(Qt::Key_Backtab, false));
    // If such a release counted, holding Tab would end the peek at the first repeat, and the
    // repeated press that follows is swallowed, so the peek would not come back.
    EXPECT_FALSE(TypingKeyRules::releaseEndsPeek(Qt::Key_Tab, true)) << "X11 sends auto-repeat as release-press pairs";
    EXPECT_FALSE(TypingKeyRules::releaseEndsPeek(Qt::Key_K, false));
}

} // namespace
} // namespace lexo
