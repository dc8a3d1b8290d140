#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// The pages of the settings section that others can ask it to open.
enum class SettingsRoute { account, pronunciation, aiConsent, about };

template <> struct RawEnum<SettingsRoute> {
    static constexpr std::u16string_view name = u"SettingsRoute";
    static constexpr std::pair<SettingsRoute, std::u16string_view> cases[] = {
        { SettingsRoute::account, u"account" },
        { SettingsRoute::pronunciation, u"pronunciation" },
        { SettingsRoute::aiConsent, u"aiConsent" },
        { SettingsRoute::about, u"about" },
    };
};

} // namespace lexo
