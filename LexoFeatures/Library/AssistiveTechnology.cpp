/*
 * Mirrors Qt's accessibility state for QML: the constructor reads it and registers an observer,
 * callbacks update it and signal real changes, and the destructor unregisters.
 */
#include "LexoFeatures/Library/AssistiveTechnology.h"

namespace lexo {

AssistiveTechnology::AssistiveTechnology(QObject *parent)
    : QObject(parent)
    , m_active(QAccessible::isActive())
{
    QAccessible::installActivationObserver(this);
}

AssistiveTechnology::~AssistiveTechnology()
{
    QAccessible::removeActivationObserver(this);
}

void AssistiveTechnology::accessibilityActiveChanged(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
}

} // namespace lexo
