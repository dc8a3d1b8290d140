#pragma once

#include "domain/word/AccentLabel.h"

#include <QString>

#include <optional>

namespace lexo {

// What a word card shows for the chosen accent: a transcription with its badge, the badge with the
// "no standard transcription" hint, or nothing.
class PronunciationStatus {
public:
    enum class Kind { hasIPA, unsupported, noData };

    [[nodiscard]] static PronunciationStatus hasIPA(QString ipa, AccentLabel label)
    {
        return { Kind::hasIPA, std::move(ipa), label };
    }
    [[nodiscard]] static PronunciationStatus unsupported(AccentLabel label) { return { Kind::unsupported, {}, label }; }
    [[nodiscard]] static PronunciationStatus noData() { return { Kind::noData, {}, std::nullopt }; }

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The transcription of hasIPA (empty otherwise).
    [[nodiscard]] const QString &ipa() const { return m_ipa; }
    // The badge of hasIPA and unsupported.
    [[nodiscard]] std::optional<AccentLabel> label() const { return m_label; }

    friend bool operator==(const PronunciationStatus &, const PronunciationStatus &) = default;

private:
    PronunciationStatus(Kind kind, QString ipa, std::optional<AccentLabel> label)
        : m_kind(kind)
        , m_ipa(std::move(ipa))
        , m_label(label)
    {
    }

    Kind m_kind;
    QString m_ipa;
    std::optional<AccentLabel> m_label;
};

} // namespace lexo
