/*
 * Works out how far a key scrolls the panel, starting from the offset last stored in the tracker.
 */
#include "LexoFeatures/Practice/spelling/PeekScrollTracker.h"

#include <algorithm>

namespace lexo {

PeekScrollTracker::PeekScrollTracker(QObject *parent)
    : QObject(parent)
{
}

bool PeekScrollTracker::isScrollKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

double PeekScrollTracker::offsetAfter(int key, double y, double viewportHeight)
{
    if (!isScrollKey(key))
        return y;
    const bool page = key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    // A viewport of 600 pages by 560; one of 100 would give 60, so the minimum of 120 applies.
    const double step = page ? std::max(minimumPageStep, viewportHeight - pageOverlap) : arrowStep;
    const double direction = key == Qt::Key_Up || key == Qt::Key_PageUp ? -1 : 1;
    return std::max(0.0, y + step * direction);
}

double PeekScrollTracker::step(int key, double viewportHeight)
{
    // Stored without an upper bound, so repeated steps can run past the panel's end until setY
    // writes another offset.
    m_y = offsetAfter(key, m_y, viewportHeight);
    return m_y;
}

} // namespace lexo
