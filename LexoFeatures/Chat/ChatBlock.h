#pragma once

#include "LexoFeatures/Chat/StyledText.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace lexo {

// One block of a tutor's answer: a paragraph, heading, bullet item, numbered item or divider, each
// made from one line of the answer. Words the tutor marked with backticks become word links
// ("lexo-word:/" and the percent-encoded word) in the block's styled text.
class ChatBlock {
public:
    enum class Kind { paragraph, heading, bullet, numbered, divider };

    [[nodiscard]] static ChatBlock paragraph(StyledText text) { return { Kind::paragraph, std::move(text) }; }
    [[nodiscard]] static ChatBlock heading(StyledText text) { return { Kind::heading, std::move(text) }; }
    [[nodiscard]] static ChatBlock bullet(StyledText text) { return { Kind::bullet, std::move(text) }; }
    [[nodiscard]] static ChatBlock numbered(qint64 index, StyledText text)
    {
        return { Kind::numbered, std::move(text), index };
    }
    [[nodiscard]] static ChatBlock divider() { return { Kind::divider, {} }; }

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The styled text of every case but the divider.
    [[nodiscard]] const StyledText &text() const { return m_text; }
    [[nodiscard]] qint64 index() const { return m_index; }
    // Derived from the content alone: equal blocks have equal ids.
    [[nodiscard]] QString id() const;

    // The blocks of an answer, one per non-blank line; never fails.
    [[nodiscard]] static QList<ChatBlock> parse(const QString &text);
    // The inline markup of one line, with its backtick spans as word links; when the markup cannot
    // be read, the line as plain text.
    [[nodiscard]] static StyledText inlineText(const QString &line);
    // The line with every closed backtick span holding a Latin letter (and no square bracket)
    // rewritten as a Markdown word link, and every other closed span as its bare content.
    [[nodiscard]] static QString linkifyWords(const QString &line);
    // The word a word link names; none for any other link or an empty word.
    [[nodiscard]] static std::optional<QString> word(const QString &link);
    // The link of a word; none when the word cannot be encoded (a lone surrogate).
    [[nodiscard]] static std::optional<QString> link(const QString &word);

    [[nodiscard]] static bool isDivider(const QString &line);
    // The number and the text of a numbered item ("12. text", "3) text").
    [[nodiscard]] static std::optional<std::pair<qint64, QString>> numberedItem(const QString &line);
    [[nodiscard]] static std::optional<QString> headingText(const QString &line);
    [[nodiscard]] static bool containsLatinLetter(const QString &text);

    friend bool operator==(const ChatBlock &, const ChatBlock &) = default;

private:
    ChatBlock(Kind kind, StyledText text, qint64 index = 0)
        : m_kind(kind)
        , m_text(std::move(text))
        , m_index(index)
    {
    }

    Kind m_kind;
    StyledText m_text;
    qint64 m_index;
};

} // namespace lexo
