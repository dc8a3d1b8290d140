/*
 * Splits an ordered module list, merges a word's detail content and decides what the detail card
 * shows, keeping no state of its own. The split rests on needsWordDetail, and the detail half is
 * turned into field specs in the same order. The specs and the merged detail from effectiveDetail
 * meet in hasDetailContent, whose answer card takes as a plain flag, so the merge has to come
 * before the card decision.
 */
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoFormat.h"

#include "LexoCards/LexoCards.h"
#include "LexoFeatures/WordDetail/DetailSections.h"
#include "domain/word/DetailFields.h"

namespace lexo {

namespace {

constexpr qsizetype kSpellingInfoMaxChips = 2;

// An empty string counts as absent, so a live field that arrived empty does not hide stored text:
// live "" with stored "x" gives "x". Two empty inputs give nullopt, not an empty string. Nothing
// is trimmed, so a live single space still wins.
std::optional<QString> spellingInfoFirstText(const std::optional<QString> &live, const std::optional<QString> &stored)
{
    if (live && !live->isEmpty())
        return live;
    if (stored && !stored->isEmpty())
        return stored;
    return std::nullopt;
}

} // namespace

QList<SpellingInfoModule> SpellingInfoFormat::headModules(const QList<SpellingInfoModule> &layout)
{
    QList<SpellingInfoModule> head;
    for (const SpellingInfoModule module : layout) {
        // detailModules uses the same test without the negation, so an entry lands in exactly one
        // of the two lists, and repeats in the layout are kept.
        if (!SpellingInfoModules::needsWordDetail(module))
            head.append(module);
    }
    return head;
}

QList<SpellingInfoModule> SpellingInfoFormat::detailModules(const QList<SpellingInfoModule> &layout)
{
    QList<SpellingInfoModule> detail;
    for (const SpellingInfoModule module : layout) {
        if (SpellingInfoModules::needsWordDetail(module))
            detail.append(module);
    }
    return detail;
}

QString SpellingInfoFormat::meaningLine(const LibraryWordResponse &word)
{
    QStringList pieces;
    for (const LibraryMeaning &meaning : word.meanings.value_or(QList<LibraryMeaning>())) {
        // A meaning without a translation is dropped whole, so its part of speech cannot stand
        // alone between separators.
        if (meaning.translation.isEmpty())
            continue;
        if (meaning.partOfSpeech && !meaning.partOfSpeech->isEmpty())
            pieces.append(*meaning.partOfSpeech + u' ' + meaning.translation);
        else
            pieces.append(meaning.translation);
    }
    const QString joined = pieces.join(QStringLiteral("  ·  "));
    // Testing the joined text covers both a missing list and one whose translations are all empty.
    // If the primary translation is empty too, the result is an empty string.
    if (joined.isEmpty() && word.primaryTranslation && !word.primaryTranslation->isEmpty())
        return *word.primaryTranslation;
    return joined;
}

QList<LexoTagSpec> SpellingInfoFormat::tagChips(const LibraryWordResponse &word, const CardTagPrefsByType &prefs)
{
    // Upper-casing makes the comparison ignore case. A type that is neither SENTENCE nor PHRASE
    // uses the word preferences.
    const QString type = word.contentType.toUpper();
    if (type == u"SENTENCE")
        return {};
    const QList<CardTagPref> &list = type == u"PHRASE" ? prefs.phrase : prefs.word;
    return LexoCards::tagSpecs(list, kSpellingInfoMaxChips, word.tags.value_or(QList<LexiconTag>()));
}

QList<DetailFieldSpec> SpellingInfoFormat::detailFieldSpecs(const QList<SpellingInfoModule> &layout)
{
    QList<DetailFieldSpec> specs;
    for (const SpellingInfoModule module : detailModules(layout)) {
        const std::optional<QString> key = SpellingInfoModules::detailFieldKey(module);
        if (!key)
            continue;
        // The table is searched per module so that the result follows the layout's order, not the
        // table's. A key without an entry adds nothing.
        for (const DetailFieldSpec &spec : DetailFields::all()) {
            if (spec.key == *key) {
                specs.append(spec);
                break;
            }
        }
    }
    return specs;
}

CaptureDetail SpellingInfoFormat::effectiveDetail(const LibraryWordResponse &word,
    const std::optional<CaptureDetail> &live, const std::optional<CaptureDetail> &fixed)
{
    // A fixed detail is returned as it stands: its empty fields are not filled from the word.
    if (fixed)
        return *fixed;
    const CaptureDetail &fields = live ? *live : CaptureDetail::empty();
    CaptureDetail detail;
    detail.exampleSentence = spellingInfoFirstText(fields.exampleSentence, word.exampleSentence);
    detail.exampleSentenceTranslation
        = spellingInfoFirstText(fields.exampleSentenceTranslation, word.exampleSentenceTranslation);
    detail.etymology = spellingInfoFirstText(fields.etymology, word.etymology);
    detail.usageNotes = spellingInfoFirstText(fields.usageNotes, word.usageNotes);
    // Lists are replaced whole, not merged: live [a] over stored [b, c] gives [a].
    detail.collocations
        = !fields.collocations.isEmpty() ? fields.collocations : word.collocations.value_or(QStringList());
    detail.synonyms = !fields.synonyms.isEmpty() ? fields.synonyms : word.synonyms.value_or(QStringList());
    // These five come from the live detail alone and stay as they are there, with no fallback to
    // the word.
    detail.learnerTraps = fields.learnerTraps;
    detail.similarPhrases = fields.similarPhrases;
    detail.grammarPattern = fields.grammarPattern;
    detail.pronunciationTips = fields.pronunciationTips;
    detail.variations = fields.variations;
    return detail;
}

bool SpellingInfoFormat::hasDetailContent(const QList<DetailFieldSpec> &fields, const CaptureDetail &detail)
{
    return !DetailSections::rows(detail, fields).isEmpty();
}

SpellingInfoFormat::Card SpellingInfoFormat::card(
    bool hasDetailModules, bool hasContent, const std::optional<LiveDetail> &live)
{
    if (!hasDetailModules)
        return {};
    const bool streaming = live && live->isStreaming;
    const bool failed = live && live->hasError;
    if (!hasContent && !streaming && !failed)
        return {};
    Status status = Status::none;
    // Content decides between the states: streaming without content is loading even if an error is
    // set, while content that is still streaming shows no status unless the load failed.
    if (streaming && !hasContent)
        status = Status::loading;
    else if (failed)
        status = Status::error;
    return { true, status };
}

} // namespace lexo
