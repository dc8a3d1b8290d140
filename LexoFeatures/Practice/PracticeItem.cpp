/*
 * Turns a library word into an item a drill can type. fromWord normalizes the text, refuses it
 * when nothing is left or when a character has no target in KeyboardLayout, and picks the
 * translation. Normalizing and the typeable check both walk the text by grapheme cluster, so a
 * letter with its combining marks is handled as one character.
 */
#include "LexoFeatures/Practice/PracticeItem.h"

#include "LexoFeatures/Practice/KeyboardLayout.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <utility>

namespace lexo {

namespace {

// The typographic characters the drills type as ASCII.
char16_t practiceItemReplacement(char16_t character)
{
    switch (character) {
    case u'\u2018':
    case u'\u2019':
        return u'\'';
    case u'\u201C':
    case u'\u201D':
        return u'"';
    case u'\u2013':
    case u'\u2014':
        return u'-';
    case u'\u00A0':
        return u' ';
    default:
        return character;
    }
}

// Calls `visit` with each whole character (grapheme cluster) of `text`, in order, until it returns
// false; returns whether every call returned true.
template <typename Visit> bool forEachPracticeGrapheme(const QString &text, Visit visit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        // toNextBoundary returns -1 when no boundary is left. Taking the rest of the text then
        // keeps `start` moving forward, so the loop ends.
        if (end <= start)
            end = text.size();
        if (!visit(QStringView(text).sliced(start, end - start)))
            return false;
        start = end;
    }
    return true;
}

} // namespace

QString PracticeItem::normalizedText(const QString &text)
{
    QString mapped;
    mapped.reserve(text.size());
    forEachPracticeGrapheme(text, [&mapped](QStringView character) {
        // Only a cluster of a single UTF-16 unit is mapped; a curly quote followed by a combining
        // mark stays as it is.
        if (character.size() == 1)
            mapped.append(QChar(practiceItemReplacement(character.front().unicode())));
        else
            mapped.append(character);
        return true;
    });
    // One character becomes three here, which the one-to-one replacement above cannot do.
    mapped.replace(QChar(u'\u2026'), QStringLiteral("..."));

    // Whole characters again: a CR-LF pair is one character, and no line feed.
    QStringList pieces;
    QString piece;
    forEachPracticeGrapheme(mapped, [&pieces, &piece](QStringView character) {
        // An empty piece is not added, so a run of separators counts as one and leading ones
        // vanish: "  a \t b" gives "a b". No-break spaces are split on too, as the first pass made
        // them plain spaces.
        if (character == u" " || character == u"\t" || character == u"\n") {
            if (!piece.isEmpty())
                pieces.append(std::exchange(piece, QString()));
        } else {
            piece.append(character);
        }
        return true;
    });
    if (!piece.isEmpty())
        pieces.append(piece);
    // The split leaves a CR-LF inside its piece; trimmed() removes one at either end of the text,
    // while one in the middle stays.
    return pieces.join(u' ').trimmed();
}

std::optional<PracticeItem> PracticeItem::fromWord(const LibraryWordResponse &word)
{
    QString target = normalizedText(word.content);
    if (target.isEmpty())
        return std::nullopt;
    const bool typeable = forEachPracticeGrapheme(
        target, [](QStringView character) { return KeyboardLayout::target(character).has_value(); });
    if (!typeable)
        return std::nullopt;
    std::optional<QString> translation = word.primaryTranslation;
    // The first meaning takes precedence; primaryTranslation serves only a word without meanings.
    if (word.meanings && !word.meanings->isEmpty())
        translation = word.meanings->first().translation;
    return PracticeItem { word.id, std::move(target), std::move(translation), word.contentType, word };
}

DetailContentType PracticeItem::kind() const
{
    // Letter case is ignored, and any type other than these two, an empty one included, counts as
    // a word.
    const QString upper = contentType.toUpper();
    if (upper == u"PHRASE")
        return DetailContentType::phrase;
    if (upper == u"SENTENCE")
        return DetailContentType::sentence;
    return DetailContentType::word;
}

} // namespace lexo
