#pragma once

#include "domain/word/Accent.h"
#include "domain/word/Pronunciation.h"
#include "domain/word/PronunciationStatus.h"

#include <optional>

namespace lexo {

// Decides which transcription a word card shows for the accent chosen for speech.
class PronunciationText {
public:
    PronunciationText() = delete;

    // Shown beside the badge when the accent has no standard transcription.
    [[nodiscard]] static QString unsupportedHint();
    [[nodiscard]] static PronunciationStatus status(const std::optional<Pronunciation> &pronunciation, Accent accent);
};

} // namespace lexo
