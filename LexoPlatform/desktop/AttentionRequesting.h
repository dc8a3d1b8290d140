#pragma once

class QWindow;

namespace lexo {

// Shows the user where a window of ours is without giving it the focus: the desktop's attention
// request (a task bar entry that flashes, a "… is ready" notice, an urgent workspace), for a window
// the user summoned that the window system keeps from the focus.
class AttentionRequesting {
public:
    virtual ~AttentionRequesting() = default;

    virtual void requestAttention(QWindow &window) = 0;
};

} // namespace lexo
