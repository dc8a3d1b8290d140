#pragma once

#include "LexoCards/LexoGlossContentType.h"
#include "LexoCards/LexoGlossMeaning.h"

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// The rules that turn a card's senses into what its gloss shows: numbered sense lines with a
// show-more count for a word, one joined line for a phrase, the translation for a sentence.
class CardGloss {
public:
    CardGloss() = delete;

    // Senses shown while the list is collapsed.
    static constexpr qsizetype collapsedCount = 3;

    // One sense line; empty parts are not drawn.
    struct Row {
        QString mark; // "①" to "⑤" followed by one space
        QString partOfSpeech; // its text followed by two spaces
        QString translation;

        friend bool operator==(const Row &, const Row &) = default;
    };

    // What the gloss draws: a plain line of text, or sense lines with the count of hidden senses.
    struct Content {
        enum class Kind { plain, senses };

        Kind kind = Kind::plain;
        QString plainText;
        QList<Row> rows;
        qsizetype hiddenCount = 0;

        friend bool operator==(const Content &, const Content &) = default;
    };

    // The meanings whose translation is not blank, untrimmed, in their order.
    [[nodiscard]] static QList<LexoGlossMeaning> nonEmptyMeanings(const QList<LexoGlossMeaning> &meanings);
    // Whether `text` holds a scalar in U+4E00 to U+9FFF.
    [[nodiscard]] static bool containsHanCharacter(const QString &text);
    // "①" to "⑤" for the positions 0 to 4, empty beyond.
    [[nodiscard]] static QString numberMark(qsizetype position);
    // The show-more chip's label: "+" and the count.
    [[nodiscard]] static QString showMoreLabel(qsizetype hiddenCount);

    [[nodiscard]] static Row meaningRow(
        const std::optional<QString> &partOfSpeech, const QString &translation, const QString &mark);
    [[nodiscard]] static Content content(const QList<LexoGlossMeaning> &meanings, LexoGlossContentType contentType,
        const QString &fallbackTranslation, const std::optional<QString> &fallbackPartOfSpeech, bool expanded);
};

} // namespace lexo
