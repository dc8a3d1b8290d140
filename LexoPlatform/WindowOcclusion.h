#pragma once

#include <QList>

class QWindow;

namespace lexo {

// Whether the application's windows can be seen. A window counts as seen when it is shown and its
// surface is exposed (the system tells it to draw); a minimised window is not shown.
class WindowOcclusion {
public:
    struct Window {
        bool visible = false;
        bool exposed = false;
        bool minimised = false;

        friend bool operator==(const Window &, const Window &) = default;
    };

    // With shown windows: occluded when none of them is exposed. With none shown: occluded when one
    // of all the windows is minimised.
    [[nodiscard]] static bool isOccluded(const QList<Window> &windows);
    [[nodiscard]] static Window describe(const QWindow &window);
};

} // namespace lexo
