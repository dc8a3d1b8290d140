#pragma once

#include "domain/core/RawEnum.h"

#include <QList>

namespace lexo {

// The family of cloud voices.
enum class VoiceSeries { journey, neural2, wavenet, standard };

template <> struct RawEnum<VoiceSeries> {
    static constexpr std::u16string_view name = u"VoiceSeries";
    static constexpr std::pair<VoiceSeries, std::u16string_view> cases[]
        = { { VoiceSeries::journey, u"journey" }, { VoiceSeries::neural2, u"neural2" },
              { VoiceSeries::wavenet, u"wavenet" }, { VoiceSeries::standard, u"standard" } };
};

inline constexpr VoiceSeries defaultVoiceSeries = VoiceSeries::neural2;

// The series a user may pick: the first two when limited, else all four, in declaration order.
[[nodiscard]] QList<VoiceSeries> voiceSeriesChoices(bool limited);

} // namespace lexo
