#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// How the listening queue goes on after a track: stop at the end, repeat the word, or wrap.
enum class QueueLoopMode { off, single, queue };

template <> struct RawEnum<QueueLoopMode> {
    static constexpr std::u16string_view name = u"QueueLoopMode";
    static constexpr std::pair<QueueLoopMode, std::u16string_view> cases[]
        = { { QueueLoopMode::off, u"off" }, { QueueLoopMode::single, u"single" }, { QueueLoopMode::queue, u"queue" } };
};

} // namespace lexo
