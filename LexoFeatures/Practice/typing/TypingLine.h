#pragma once

#include "LexoFeatures/Practice/typing/TypingEngine.h"

#include <QList>
#include <QMetaType>

#include <optional>

namespace lexo {

// One line of the typing stream as its view draws it: a copy of the line's engine, whether it is
// the line being typed, its chunk, and the words per minute above each of its words (none where a
// word has no speed yet).
struct TypingLine {
    TypingEngine engine;
    bool active = false;
    qsizetype chunk = 0;
    QList<std::optional<qint64>> speeds;

    friend bool operator==(const TypingLine &, const TypingLine &) = default;
};

} // namespace lexo

Q_DECLARE_METATYPE(lexo::TypingLine)
