#pragma once

#include "domain/core/RawEnum.h"

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// The English accent of the spoken voice; its id is its raw value.
enum class Accent { enUS, enGB, enAU, enIN };

template <> struct RawEnum<Accent> {
    static constexpr std::u16string_view name = u"Accent";
    static constexpr std::pair<Accent, std::u16string_view> cases[] = { { Accent::enUS, u"en-US" },
        { Accent::enGB, u"en-GB" }, { Accent::enAU, u"en-AU" }, { Accent::enIN, u"en-IN" } };
};

inline constexpr Accent defaultAccent = Accent::enUS;

[[nodiscard]] QList<Accent> allAccents();
// The accents a region offers: American and British only where `limited` (China), else all four.
[[nodiscard]] QList<Accent> accentChoices(bool limited);
[[nodiscard]] QString displayName(Accent accent);
// The accent's flag emoji.
[[nodiscard]] QString flag(Accent accent);
// An absent or unknown raw value gives the default accent.
[[nodiscard]] Accent accentFromRawValueOrDefault(const std::optional<QString> &raw);
// The accent spelled by the first two dash-separated pieces of a voice id ("en-GB-Wavenet-A" → enGB).
[[nodiscard]] std::optional<Accent> accentFromVoiceId(const QString &voiceId);

} // namespace lexo
