#pragma once

#include "LexoCards/IPAWordToken.h"
#include "LexoCards/LexoStressSpec.h"

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// An IPA transcription as styled runs: stressed words bold, every linking mark "‿" on its own.
// Either per-word tokens (which add the enclosing slashes) or a whole transcription with a stress
// list that applies only when it has one entry per word.
class IPAStressText {
public:
    IPAStressText() = delete;

    enum class SegKind { word, space, liaison };

    // One piece of a transcription: a maximal run of white space or of other characters, or one "‿".
    struct Seg {
        QString text;
        SegKind kind = SegKind::word;

        friend bool operator==(const Seg &, const Seg &) = default;
    };

    // One styled run: bold (a stressed word), a liaison mark (semibold, amber), or plain.
    struct Run {
        QString text;
        bool bold = false;
        bool liaison = false;

        friend bool operator==(const Run &, const Run &) = default;
    };

    static constexpr char16_t liaisonMark = u'\u203F';

    // Walks user-perceived characters; a character is white space when its first scalar has the
    // Unicode White_Space property.
    [[nodiscard]] static QList<Seg> segments(const QString &text);
    // From word tokens: "/", each token's runs, a liaison mark or a space between tokens, "/".
    [[nodiscard]] static QList<Run> runs(const QList<IPAWordToken> &words);
    // From a transcription, reproduced character for character.
    [[nodiscard]] static QList<Run> runs(const QString &ipa, const std::optional<QList<LexoStressSpec>> &stress);
    // Rich text of the runs, each escaped, with white space kept as it is.
    [[nodiscard]] static QString html(const QList<Run> &runs, const QString &liaisonColor);

    [[nodiscard]] static bool isWhiteSpace(char32_t scalar);
};

} // namespace lexo
