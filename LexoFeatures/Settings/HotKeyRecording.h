#pragma once

#include <QKeySequence>
#include <QString>

namespace lexo {

// What one key press means while a shortcut is being recorded.
struct HotKeyRecording {
    enum class Kind {
        wait, // a modifier alone: the combination is not finished
        cancel, // Escape: the old shortcut stays
        clear, // Backspace: no shortcut
        refused, // not allowed; `refusalKey` names the hint
        accepted, // `shortcut` is the new combination
    };

    Kind kind = Kind::wait;
    QKeySequence shortcut;
    QString refusalKey;

    // `otherShortcut`: the one the other name uses, which this one may not take.
    [[nodiscard]] static HotKeyRecording judge(
        int key, Qt::KeyboardModifiers modifiers, const QKeySequence &otherShortcut);

    friend bool operator==(const HotKeyRecording &, const HotKeyRecording &) = default;
};

} // namespace lexo
