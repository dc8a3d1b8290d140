/*
 * Hands the attention request straight to Qt's window alert, with no time limit.
 */
#include "LexoPlatform/desktop/WindowAlert.h"

#include <QWindow>

namespace lexo {

void WindowAlert::requestAttention(QWindow &window)
{
    window.alert(0);
}

} // namespace lexo
