#pragma once

#include <QString>
#include <Qt>

namespace lexo {

// One key event as a drill's key rules read it (a press, a release or the shortcut override before
// a press): the key, the text it brings, the modifiers held and whether it is an auto-repeat.
struct DrillKeyPress {
    int key = 0;
    QString text;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat = false;

    friend bool operator==(const DrillKeyPress &, const DrillKeyPress &) = default;
};

} // namespace lexo
