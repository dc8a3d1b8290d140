#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// Where a translation was started: the floating translator panel, the main window, or text selected
// in another application.
enum class CaptureEntryPoint { floating, main, selection };

template <> struct RawEnum<CaptureEntryPoint> {
    static constexpr std::u16string_view name = u"CaptureEntryPoint";
    static constexpr std::pair<CaptureEntryPoint, std::u16string_view> cases[] = {
        { CaptureEntryPoint::floating, u"floating" },
        { CaptureEntryPoint::main, u"main" },
        { CaptureEntryPoint::selection, u"selection" },
    };
};

} // namespace lexo
