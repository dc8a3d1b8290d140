/*
 * Judges one key press by ordered checks, the first match deciding, and keeps nothing between
 * presses.
 */
#include "LexoFeatures/Settings/HotKeyRecording.h"

namespace lexo {

HotKeyRecording HotKeyRecording::judge(int key, Qt::KeyboardModifiers modifiers, const QKeySequence &otherShortcut)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_unknown:
        return { Kind::wait };
    default:
        break;
    }
    // Masking drops flags such as the keypad one, so Ctrl with keypad 5 gives the same sequence as
    // Ctrl with the top-row 5.
    const Qt::KeyboardModifiers chord
        = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Only the bare key cancels: Ctrl+Escape goes on to the later checks and can be accepted.
    if (chord == Qt::NoModifier && key == Qt::Key_Escape)
        return { Kind::cancel };
    if (chord == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete))
        return { Kind::clear };
    // A combination without Ctrl, Alt or Super would take a key away from typing everywhere.
    if (!(chord & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return { Kind::refused, {}, QStringLiteral("hotKey.needsModifier") };
    const QKeySequence shortcut(QKeyCombination(chord, Qt::Key(key)));
    // An empty `otherShortcut` never matches, since `shortcut` holds a key here.
    if (shortcut == otherShortcut)
        return { Kind::refused, {}, QStringLiteral("hotKey.usedByOther") };
    return { Kind::accepted, shortcut };
}

} // namespace lexo
