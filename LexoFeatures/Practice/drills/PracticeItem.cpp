/*
 * Turns library words into drill items and merges a rebuilt list into an earlier order.
 * fromWords() passes each word to fromWord(), which normalises the content and then refuses it if
 * a character has no key. Both steps work on grapheme clusters, not code units, so a base letter
 * and its combining mark are judged together.
 */
#include "LexoFeatures/Practice/drills/PracticeItem.h"

#include "LexoFeatures/Practice/drills/TypingText.h"
#include "LexoFeatures/Practice/keyboard/KeyboardLayout.h"
#include "domain/text/TextNormalizer.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace lexo {

namespace {

// The typographic characters the drills type as ASCII: the quotes and dashes of the translator's
// text rule, and the no-break space, which the drills type as a space.
char16_t practiceItemReplacement(char16_t character)
{
    if (character == u'\u00A0')
        return u' ';
    // Zero means there is no plain form, and the character stays as it is.
    const char16_t plain = TextNormalizer::plainForm(character);
    return plain != 0 ? plain : character;
}

// Calls `visit` with each whole character (grapheme cluster) of `text`, in order, until it returns
// false; returns whether every call returned true.
template <typename Visit> bool forEachPracticeGrapheme(const QString &text, Visit visit)
{
    // Stops at the first false; an empty text gives true without a call, which is why fromWord()
    // tests for an empty target separately.
    const QStringList characters = TypingText::characters(text);
    return std::all_of(characters.cbegin(), characters.cend(),
        [&visit](const QString &character) { return visit(QStringView(character)); });
}

} // namespace

QString PracticeItem::normalizedText(const QString &text)
{
    QString mapped;
    mapped.reserve(text.size());
    forEachPracticeGrapheme(text, [&mapped](QStringView character) {
        // Only a cluster of one UTF-16 unit fits the replacement; surrogate pairs and letters with
        // separate marks are copied whole.
        if (character.size() == 1)
            mapped.append(QChar(practiceItemReplacement(character.front().unicode())));
        else
            mapped.append(character);
        return true;
    });
    // Done on the whole string, since one character becomes three and the replacement above
    // returns a single one.
    mapped.replace(QChar(u'\u2026'), QStringLiteral("..."));

    // Whole characters again: a CR-LF pair is one character, and no line feed.
    QStringList pieces;
    QString piece;
    forEachPracticeGrapheme(mapped, [&pieces, &piece](QStringView character) {
        if (character == u" " || character == u"\t" || character == u"\n") {
            // Runs of separators add no empty pieces: "a", two spaces, a tab and "b…" become "a
            // b...".
            if (!piece.isEmpty())
                pieces.append(std::exchange(piece, QString()));
        } else {
            piece.append(character);
        }
        return true;
    });
    if (!piece.isEmpty())
        pieces.append(piece);
    // A CR-LF pair does not split and stays in its piece. Trimming removes it at either end, so
    // "hi" plus CR-LF gives "hi"; between words it remains and fromWord() refuses the text.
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
    // The first meaning wins over primaryTranslation, which counts only when the meanings are
    // missing or empty.
    std::optional<QString> translation = word.primaryTranslation;
    if (word.meanings && !word.meanings->isEmpty())
        translation = word.meanings->first().translation;
    return PracticeItem { word.id, std::move(target), std::move(translation), word.contentType, word };
}

QList<PracticeItem> PracticeItem::fromWords(const QList<LibraryWordResponse> &words, bool shuffled)
{
    QList<PracticeItem> items;
    for (const LibraryWordResponse &word : words) {
        if (std::optional<PracticeItem> item = fromWord(word))
            items.append(std::move(*item));
    }
    if (shuffled)
        std::shuffle(items.begin(), items.end(), *QRandomGenerator::global());
    return items;
}

QList<PracticeItem> PracticeItem::keptInOrder(const QList<PracticeItem> &earlier, const QList<PracticeItem> &fresh)
{
    // If an id repeats in `fresh`, insert() overwrites and the last index stays.
    QHash<QString, qsizetype> freshIndex;
    for (qsizetype i = 0; i < fresh.size(); ++i)
        freshIndex.insert(fresh[i].id, i);
    QList<PracticeItem> kept;
    kept.reserve(fresh.size());
    QSet<QString> placed;
    // With earlier b, x, a and fresh a, b, c, this loop places b and a and drops x; the next one
    // appends c, giving b, a, c. `placed` keeps an id repeated in `earlier` from being added
    // twice.
    for (const PracticeItem &item : earlier) {
        const auto found = freshIndex.constFind(item.id);
        if (found != freshIndex.cend() && !placed.contains(item.id)) {
            kept.append(fresh[*found]);
            placed.insert(item.id);
        }
    }
    for (const PracticeItem &item : fresh) {
        if (!placed.contains(item.id))
            kept.append(item);
    }
    return kept;
}

DetailContentType PracticeItem::kind() const
{
    const QString upper = contentType.toUpper();
    if (upper == u"PHRASE")
        return DetailContentType::phrase;
    if (upper == u"SENTENCE")
        return DetailContentType::sentence;
    return DetailContentType::word;
}

} // namespace lexo
