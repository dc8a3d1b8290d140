#pragma once

#include "LexoFeatures/Practice/drills/DrillKeyPress.h"

#include <QString>
#include <Qt>

namespace lexo {

// What a key press on the typing panel does. The rules run in order and the first that applies
// decides: Ctrl shortcuts (R replays, I pins the card, D marks mastered, others pass to the menus),
// then Alt or Meta (passed, nothing typed), Tab (peek), anything while peeking (swallowed), Backspace,
// Escape, Return, and last a printable character of the keyboard layout (anything else is swallowed
// silently). Ctrl is judged by the key, not the text (Ctrl+R brings "\x12"); AltGr is neither Alt nor
// Meta. Held keys repeat nothing: a repeated Tab is swallowed, other repeats pass on unhandled.
class TypingKeyRules final {
public:
    TypingKeyRules() = delete;

    enum class Action {
        none,
        speak,
        togglePin,
        markMastered,
        startPeek,
        backspace,
        // Escape: end the peek, then unpin the card, or leave the group when none is pinned.
        unpin,
        leave,
        advance,
        type,
    };

    using Press = DrillKeyPress;

    struct Panel {
        bool detailPeek = false;
        bool islandPinned = false;

        friend bool operator==(const Panel &, const Panel &) = default;
    };

    struct Decision {
        Action action = Action::none;
        // Handled here; otherwise the press goes on to the menus and the system.
        bool consumed = false;
        // The key click plays before the action (when key sounds are on).
        bool click = false;
        // The character to type (Action::type).
        QString character;

        friend bool operator==(const Decision &, const Decision &) = default;
    };

    [[nodiscard]] static Decision press(const Press &press, const Panel &panel);
    // A release: only Tab's (not one of an auto-repeat pair) ends the peek, and is consumed.
    [[nodiscard]] static bool releaseEndsPeek(int key, bool autoRepeat);
};

} // namespace lexo
