#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// The sections of the main window's sidebar. The texts name them for QML only; nothing stores them.
enum class AppSidebar { capture, agent, library, practice, settings };

template <> struct RawEnum<AppSidebar> {
    static constexpr std::u16string_view name = u"AppSidebar";
    static constexpr std::pair<AppSidebar, std::u16string_view> cases[] = {
        { AppSidebar::capture, u"capture" },
        { AppSidebar::agent, u"agent" },
        { AppSidebar::library, u"library" },
        { AppSidebar::practice, u"practice" },
        { AppSidebar::settings, u"settings" },
    };
};

} // namespace lexo
