#pragma once

#include "LexoPlatform/desktop/AttentionRequesting.h"

namespace lexo {

// The attention request through Qt (`QWindow::alert`): on X11 the window manager's
// _NET_WM_STATE_DEMANDS_ATTENTION, until the window is activated.
class WindowAlert final : public AttentionRequesting {
public:
    void requestAttention(QWindow &window) override;
};

} // namespace lexo
