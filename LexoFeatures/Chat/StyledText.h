#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// Text with inline styles and link targets, as runs of characters that share them. Adjacent runs
// with equal styles and link are one run.
class StyledText {
public:
    enum Style : unsigned {
        plain = 0,
        strong = 1U << 0U,
        emphasis = 1U << 1U,
        strikethrough = 1U << 2U,
        code = 1U << 3U,
    };

    struct Run {
        QString text;
        unsigned styles = plain;
        std::optional<QString> link;

        friend bool operator==(const Run &, const Run &) = default;
    };

    StyledText() = default;
    // The text as one plain run.
    [[nodiscard]] static StyledText plainText(const QString &text);

    // Adds characters at the end, joining the last run when styles and link are equal.
    void append(const QString &text, unsigned styles, const std::optional<QString> &link);

    [[nodiscard]] const QList<Run> &runs() const { return m_runs; }
    // The characters without styles.
    [[nodiscard]] QString text() const;
    // A dump of the characters with each run's styles and link: texts that differ in characters,
    // styles or links differ here.
    [[nodiscard]] QString description() const;
    // The text as rich text: every run and every link target escaped, white space kept; links in
    // `linkColor` when it is valid, else in the palette's.
    [[nodiscard]] QString richText(const QColor &linkColor = {}) const;

    friend bool operator==(const StyledText &, const StyledText &) = default;

private:
    QList<Run> m_runs;
};

} // namespace lexo
