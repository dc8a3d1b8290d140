#pragma once

#include "domain/core/RawEnum.h"

#include <QString>

#include <optional>

namespace lexo {

enum class TrackKind { en, zh };

template <> struct RawEnum<TrackKind> {
    static constexpr std::u16string_view name = u"TrackKind";
    static constexpr std::pair<TrackKind, std::u16string_view> cases[]
        = { { TrackKind::en, u"en" }, { TrackKind::zh, u"zh" } };
};

// The kind named by a track id's "-zh-<n>" or "-en-<n>" ending; none for any other id.
[[nodiscard]] std::optional<TrackKind> trackKindFromTrackId(const QString &trackId);

} // namespace lexo
