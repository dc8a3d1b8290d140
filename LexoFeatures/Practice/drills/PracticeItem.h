#pragma once

#include "domain/library/LibraryWordResponse.h"
#include "domain/word/DetailContentType.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace lexo {

// One drill item: a saved library word (or phrase, or sentence) as a text the on-screen keyboard can
// type, with its Chinese gloss and the record it came from. `id` is the library word's id, the key
// under which the mastered set and the proficiency stores keep their data. Equal when every field is.
struct PracticeItem {
    QString id;
    // The normalised content; never empty, every character on the keyboard (when built from a word).
    QString target;
    std::optional<QString> translation;
    // As the backend sent it ("WORD", "PHRASE", "SENTENCE", or anything else).
    QString contentType;
    std::optional<LibraryWordResponse> source;

    // The item of a library word; none when its normalised content is empty or holds a character
    // that no key types (an accented letter, a Chinese character, a CR-LF pair).
    [[nodiscard]] static std::optional<PracticeItem> fromWord(const LibraryWordResponse &word);
    // The items of the words that have one, in the words' order or, when `shuffled`, at random.
    [[nodiscard]] static QList<PracticeItem> fromWords(const QList<LibraryWordResponse> &words, bool shuffled);

    // The drills' text rule: typographic quotes, dashes and the no-break space become ASCII (whole
    // characters only: one with a combining mark stays), the ellipsis three full stops; words split at
    // spaces, tabs and line feeds only, joined by one space, trimmed.
    [[nodiscard]] static QString normalizedText(const QString &text);

    // Phrase or sentence when the upper-cased content type says so exactly; a word otherwise.
    [[nodiscard]] DetailContentType kind() const;

    // The item as QML reads it: {id, target, translation, contentType, source}, the source a
    // libraryWord value; absent fields are undefined.
    [[nodiscard]] QVariant qmlValue() const;

    friend bool operator==(const PracticeItem &, const PracticeItem &) = default;
};

} // namespace lexo
