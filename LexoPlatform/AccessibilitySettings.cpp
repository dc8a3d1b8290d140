/*
 * Holds the two display options and signals only real changes.
 */
#include "LexoPlatform/AccessibilitySettings.h"

namespace lexo {

AccessibilitySettings::AccessibilitySettings(QObject *parent)
    : QObject(parent)
{
}

void AccessibilitySettings::setValues(bool reduceMotion, bool increaseContrast)
{
    if (reduceMotion == m_reduceMotion && increaseContrast == m_increaseContrast)
        return;
    m_reduceMotion = reduceMotion;
    m_increaseContrast = increaseContrast;
    // Emitted after both are stored, so a slot reads the new pair.
    Q_EMIT changed();
}

} // namespace lexo
