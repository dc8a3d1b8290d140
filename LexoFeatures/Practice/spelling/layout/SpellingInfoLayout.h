#pragma once

#include "LexoFeatures/Practice/spelling/layout/SpellingInfoModule.h"
#include "domain/core/RawEnum.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>

namespace lexo {

// The modules the spelling information panel shows for one item, in display order. Also the form an
// older version stored (one layout for every content type), still read and migrated.
struct SpellingInfoLayout {
    // The built-in layouts: every module, or the Chinese meaning alone.
    enum class Preset { full, hint };

    QList<SpellingInfoModule> modules;

    [[nodiscard]] static QList<SpellingInfoModule> presetModules(Preset preset);
    // The first preset (full, then hint) whose modules equal `modules` exactly.
    [[nodiscard]] static std::optional<Preset> matching(const QList<SpellingInfoModule> &modules);

    // The stored legacy object: "modules" (texts; "exampleEN" reads as example, unknown texts and
    // repeats are skipped) and "showEnglish" (puts target first when missing). Anything but an object
    // with keys of those types throws JsonDecodingError.
    [[nodiscard]] static SpellingInfoLayout fromJson(const QJsonValue &value);
    // Only "modules".
    [[nodiscard]] QJsonObject toJson() const;

    friend bool operator==(const SpellingInfoLayout &, const SpellingInfoLayout &) = default;
};

template <> struct RawEnum<SpellingInfoLayout::Preset> {
    static constexpr std::u16string_view name = u"Preset";
    static constexpr std::pair<SpellingInfoLayout::Preset, std::u16string_view> cases[] = {
        { SpellingInfoLayout::Preset::full, u"full" },
        { SpellingInfoLayout::Preset::hint, u"hint" },
    };
};

} // namespace lexo
