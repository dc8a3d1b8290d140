#include "LexoPlatform/WindowOcclusion.h"

#include <QWindow>

#include <algorithm>

namespace lexo {

bool WindowOcclusion::isOccluded(const QList<Window> &windows)
{
    const bool anyVisible = std::any_of(windows.begin(), windows.end(), [](const Window &w) { return w.visible; });
    if (anyVisible)
        return std::none_of(windows.begin(), windows.end(), [](const Window &w) { return w.visible && w.exposed; });
    return std::any_of(windows.begin(), windows.end(), [](const Window &w) { return w.minimised; });
}

WindowOcclusion::Window WindowOcclusion::describe(const QWindow &window)
{
    // A minimised window is shown in Qt's sense but not on screen: it counts as not visible.
    const bool minimised
        = window.windowStates().testFlag(Qt::WindowMinimized) || window.visibility() == QWindow::Minimized;
    return Window { window.isVisible() && !minimised, window.isExposed(), minimised };
}

} // namespace lexo
