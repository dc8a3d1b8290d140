#pragma once

#include "LexoFeatures/Library/LibraryWordItem.h"
#include "domain/library/LibraryWordResponse.h"
#include "domain/word/DetailContentType.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// One drill item: a saved library word (or phrase, or sentence) as a text the on-screen keyboard can
// type, with its Chinese gloss and the record it came from. `id` is the library word's id, the key
// under which the mastered set and the proficiency stores keep their data. Equal when every field is.
// QML reads it as a `practiceItem` value; the default value (not `isValid`) is no item.
struct PracticeItem {
    Q_GADGET
    QML_VALUE_TYPE(practiceItem)
    Q_PROPERTY(bool isValid READ isValid CONSTANT)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString target MEMBER target CONSTANT)
    // Empty without one.
    Q_PROPERTY(QString translation READ translationText CONSTANT)
    Q_PROPERTY(QString contentType MEMBER contentType CONSTANT)
    Q_PROPERTY(bool hasSource READ hasSource CONSTANT)
    // The library word, when `hasSource`.
    Q_PROPERTY(lexo::LibraryWordItem source READ sourceItem CONSTANT)

public:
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
    // `fresh` in the order of `earlier`: the items of `earlier` still in `fresh` keep their order and
    // take their values from `fresh`, the others of `fresh` follow in their own order.
    [[nodiscard]] static QList<PracticeItem> keptInOrder(
        const QList<PracticeItem> &earlier, const QList<PracticeItem> &fresh);

    // The drills' text rule: typographic quotes, dashes and the no-break space become ASCII (whole
    // characters only: one with a combining mark stays), the ellipsis three full stops; words split at
    // spaces, tabs and line feeds only, joined by one space, trimmed.
    [[nodiscard]] static QString normalizedText(const QString &text);

    // Phrase or sentence when the upper-cased content type says so exactly; a word otherwise.
    [[nodiscard]] DetailContentType kind() const;

    // An item, not the default value: a built item's target is never empty.
    [[nodiscard]] bool isValid() const { return !target.isEmpty(); }
    [[nodiscard]] QString translationText() const { return translation.value_or(QString()); }
    [[nodiscard]] bool hasSource() const { return source.has_value(); }
    [[nodiscard]] LibraryWordItem sourceItem() const { return source ? LibraryWordItem(*source) : LibraryWordItem(); }

    friend bool operator==(const PracticeItem &, const PracticeItem &) = default;
};

} // namespace lexo
