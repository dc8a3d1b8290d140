#pragma once

#include "domain/text/LocaleState.h"

namespace lexo {

class UserDefaults;

// The language keys of `LocaleState` kept in the user defaults; `defaults` must outlive its use.
[[nodiscard]] LocaleState::Defaults localeDefaultsIn(UserDefaults &defaults);

} // namespace lexo
