#pragma once

#include "domain/settings/Gender.h"
#include "domain/settings/VoiceSeries.h"
#include "domain/word/Accent.h"

#include <QString>

namespace lexo {

// Cloud voice ids for the user's accent, series and gender, and the way back from an id.
class VoiceCatalog {
public:
    VoiceCatalog() = delete;

    static inline const QString defaultVoiceId = QStringLiteral("en-US-Neural2-C");

    // The table's voice, or defaultVoiceId when it has none.
    [[nodiscard]] static QString voiceId(Accent accent, VoiceSeries series, Gender gender);
    [[nodiscard]] static QString chineseVoiceId(Gender gender);
    // The gender under which the id stands in the table; female for ids it does not hold.
    [[nodiscard]] static Gender gender(const QString &voiceId);
    // The text key of a voice's name, "voice.<accent>.<gender>".
    [[nodiscard]] static QString labelKey(Accent accent, Gender gender);
    // For example "美式女声".
    [[nodiscard]] static QString shortLabel(Accent accent, Gender gender);
};

} // namespace lexo
