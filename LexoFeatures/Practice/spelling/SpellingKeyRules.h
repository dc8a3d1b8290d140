#pragma once

#include "LexoFeatures/Practice/drills/DrillKeyPress.h"

namespace lexo {

// What a key on the spelling drill's answer field does. The rules run in order and the first that
// applies decides: Ctrl+Tab or Ctrl+Shift+Tab (the keys go to the items panel's rows), Tab with any
// other modifiers (the peek; Shift+Tab is no peek and goes on), Return or Enter (Shift skips,
// otherwise submit; left to a composing input method, which commits with it), Ctrl+R and Ctrl+D
// (replay, mark mastered; taken whether or not there is an item, before the field's own Ctrl+D),
// and while peeking ↑ ↓ PageUp PageDown (scroll the information panel). Everything else goes on to
// the field's editing and the menus. Ctrl and Shift count whatever else is held. A held key acts
// once: its repeats are taken and do nothing.
class SpellingKeyRules final {
public:
    SpellingKeyRules() = delete;

    enum class Action {
        none,
        focusItems,
        startPeek,
        endPeek,
        submit,
        skip,
        replay,
        markMastered,
        // The information panel, by one step of the key pressed.
        scroll,
    };

    struct Field {
        bool peeking = false;
        // An input method is composing text in the field.
        bool composing = false;
        // There is a current item (not every item is mastered).
        bool hasItem = false;

        friend bool operator==(const Field &, const Field &) = default;
    };

    struct Decision {
        Action action = Action::none;
        // Handled here; otherwise the key goes on to the field and the menus.
        bool consumed = false;

        friend bool operator==(const Decision &, const Decision &) = default;
    };

    [[nodiscard]] static Decision press(const DrillKeyPress &press, const Field &field);
    // A release: Tab's (whatever the modifiers) is taken, and ends the peek unless it is one of an
    // auto-repeat pair; every other release goes on.
    [[nodiscard]] static Decision release(const DrillKeyPress &release);
};

} // namespace lexo
