#pragma once

#include "LexoFeatures/Chat/StyledText.h"

#include <QString>

namespace lexo {

// Inline Markdown of one line in the CommonMark sense: `*` and `_` emphasis and strong emphasis by
// delimiter runs (flanking rules, the rule of three), `~~` strikethrough, code spans, backslash
// escapes, inline links `[text](destination "title")` and autolinks `<scheme:…>`. Block syntax, raw
// HTML and entities are not interpreted: they stay text, as does white space. Linear in the line's
// length whatever it holds (an answer is parsed again with every streamed piece); no input makes it
// fail.
class InlineMarkdownParser {
public:
    InlineMarkdownParser() = delete;

    [[nodiscard]] static StyledText parse(const QString &line);
};

} // namespace lexo
