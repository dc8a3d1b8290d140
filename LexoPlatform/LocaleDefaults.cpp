/*
 * Adapts a UserDefaults to the three functions LocaleState::Defaults is made of: read, set and
 * remove a key's string.
 */
#include "LexoPlatform/LocaleDefaults.h"

#include "LexoPlatform/UserDefaults.h"

namespace lexo {

LocaleState::Defaults localeDefaultsIn(UserDefaults &defaults)
{
    return { [&defaults](const QString &key) { return defaults.string(key); },
        [&defaults](const QString &key, const QString &value) { defaults.setValue(key, value); },
        [&defaults](const QString &key) { defaults.removeValue(key); } };
}

} // namespace lexo
