#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lexo {

// Judges a dictation answer against the item's text, word by word: forgiving about letter case,
// spacing, typographic quotes and dashes and punctuation at the edges of words, strict about the
// letters and about punctuation inside a word. An answer that is a shorter run of consecutive words
// of a several-word target is partial.
class SpellingAnswer final {
public:
    SpellingAnswer() = delete;

    // A verdict; a partial one carries the matched words joined by single spaces.
    struct Outcome {
        enum class Kind { correct, wrong, partial };

        Kind kind = Kind::wrong;
        // The matched words of a partial answer; empty otherwise.
        QString matched;

        [[nodiscard]] static Outcome correct() { return { Kind::correct, {} }; }
        [[nodiscard]] static Outcome wrong() { return { Kind::wrong, {} }; }
        [[nodiscard]] static Outcome partial(QString matched) { return { Kind::partial, std::move(matched) }; }

        friend bool operator==(const Outcome &, const Outcome &) = default;
    };

    // The words compared: the practice text rule, lower case (full mapping), split at spaces, each
    // word trimmed of punctuation at both ends; words of punctuation alone are dropped. Canonically
    // equivalent words are returned in the same (composed) form, so they compare equal.
    [[nodiscard]] static QStringList normalizedTokens(const QString &text);
    // The words as written (the practice text rule, split at spaces), for reporting a partial answer.
    [[nodiscard]] static QStringList originalTokens(const QString &text);
    // The first offset at which `needle` occurs as consecutive elements of `haystack`.
    [[nodiscard]] static std::optional<qsizetype> findRun(const QStringList &needle, const QStringList &haystack);
    // The learner's `input` against the item's `target`; the order matters.
    [[nodiscard]] static Outcome compare(const QString &input, const QString &target);
};

} // namespace lexo
