#include "LexoFeatures/FloatingTranslator/FloatingPinState.h"

#include "LexoPlatform/UserDefaults.h"

namespace lexo {

FloatingPinState::FloatingPinState(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_isPinned(defaults.boolValue(pinnedKey))
{
}

void FloatingPinState::setPinned(bool pinned)
{
    m_defaults.setValue(pinnedKey, pinned);
    if (pinned == m_isPinned)
        return;
    m_isPinned = pinned;
    Q_EMIT isPinnedChanged();
}

} // namespace lexo
