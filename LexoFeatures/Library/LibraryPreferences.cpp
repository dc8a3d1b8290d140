/*
 * Reads and writes the kept group id straight through the defaults, with no copy held here, and
 * turns the defaults' own change notices into lastGroupIDChanged().
 */
#include "LexoFeatures/Library/LibraryPreferences.h"

#include "LexoPlatform/UserDefaults.h"
#include "LexoPlatform/UserDefaultsObserver.h"

namespace lexo {

LibraryPreferences::LibraryPreferences(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_cardTags(new CardTagPreferences(defaults, this))
{
    connect(&defaults.observer(), &UserDefaultsObserver::valueChanged, this, [this](const QString &key) {
        if (key == lastGroupKey)
            Q_EMIT lastGroupIDChanged();
    });
}

QString LibraryPreferences::lastGroupID() const
{
    return m_defaults.string(lastGroupKey).value_or(QString());
}

void LibraryPreferences::setLastGroupID(const QString &id)
{
    // Emits nothing itself: the signal comes from the observer connected in the constructor.
    m_defaults.setValue(lastGroupKey, id);
}

} // namespace lexo
