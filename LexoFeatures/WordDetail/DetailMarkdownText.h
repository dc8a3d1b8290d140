#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// The small markdown of extension values: one row per non-blank line, "- " and "* " lines as
// bullets, and "**" pairs as bold runs. Everything else ("•", "1.", "#") stays plain text.
class DetailMarkdownText {
public:
    DetailMarkdownText() = delete;

    struct Line {
        // The line with spaces and tabs trimmed from both ends.
        QString text;
        // For a bullet line, the text after its two-character marker (not trimmed again).
        std::optional<QString> bullet;

        // None for a line that is blank once trimmed.
        [[nodiscard]] static std::optional<Line> parse(const QString &line);

        friend bool operator==(const Line &, const Line &) = default;
    };

    struct Run {
        QString text;
        bool bold = false;

        friend bool operator==(const Run &, const Run &) = default;
    };

    // The parsed lines of `value`, split at every kind of line break.
    [[nodiscard]] static QList<Line> lines(const QString &value);
    // Plain and bold runs at "**" pairs; an unmatched "**" stays literal in the last plain run. Never
    // empty: a text without runs is one plain run of itself.
    [[nodiscard]] static QList<Run> inlineRuns(const QString &text);
    // The runs as rich text: every run escaped, bold runs in <b>, spaces and breaks kept.
    [[nodiscard]] static QString styledText(const QString &text);
};

} // namespace lexo
