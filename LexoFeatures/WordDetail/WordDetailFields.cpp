/*
 * Converts word-detail JSON into the typed fields of a CaptureDetail by two routes that share the
 * same list converters. A streamed event overwrites its one field whatever the value holds, while
 * a stored bag is laid over the detail and leaves alone what it has no content for. Both change
 * the detail passed in and report no conversion errors.
 */
#include "LexoFeatures/WordDetail/WordDetailFields.h"

#include "domain/word/CachedDetailBag.h"
#include "domain/word/LearnerTrap.h"
#include "domain/word/PreviewFieldName.h"
#include "domain/word/SimilarPhrase.h"

#include <QJsonArray>
#include <QJsonObject>

namespace lexo {

// True means the name was recognised, not that the value was usable: a known field with a value of
// the wrong shape is cleared and still returns true.
bool WordDetailFields::apply(CaptureDetail &detail, const PreviewFieldName &name, const JSONValue &value)
{
    using K = PreviewFieldName::Kind;
    switch (name.kind()) {
    case K::exampleSentence:
        detail.exampleSentence = stringValue(value);
        return true;
    case K::exampleSentenceTranslation:
        detail.exampleSentenceTranslation = stringValue(value);
        return true;
    case K::collocations:
        detail.collocations = stringList(value);
        return true;
    case K::synonyms:
        detail.synonyms = stringList(value);
        return true;
    case K::etymology:
        detail.etymology = stringValue(value);
        return true;
    case K::usageNotes:
        detail.usageNotes = stringValue(value);
        return true;
    case K::learnerTraps:
        detail.learnerTraps = LearnerTrap::list(value);
        return true;
    case K::grammarPattern:
        detail.grammarPattern = stringValue(value);
        return true;
    case K::similarPhrases:
        detail.similarPhrases = SimilarPhrase::list(value);
        return true;
    case K::pronunciationTips:
        detail.pronunciationTips = stringValue(value);
        return true;
    case K::variations:
        detail.variations = stringValue(value);
        return true;
    case K::unknown:
        break;
    }
    return false;
}

void WordDetailFields::applyBag(CaptureDetail &detail, const CachedDetailBag &bag)
{
    // An empty text in the bag counts as missing, so it cannot wipe out a text the detail already
    // has.
    const auto text = [](std::optional<QString> &field, const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            field = value;
    };
    text(detail.exampleSentence, bag.exampleSentence);
    text(detail.exampleSentenceTranslation, bag.exampleSentenceTranslation);
    // Lists follow a different rule from texts: one that is present replaces the old list even
    // when it converts to nothing, so an empty array clears the field.
    if (bag.collocations)
        detail.collocations = stringList(*bag.collocations);
    if (bag.synonyms)
        detail.synonyms = stringList(*bag.synonyms);
    text(detail.etymology, bag.etymology);
    text(detail.usageNotes, bag.usageNotes);
    if (bag.learnerTraps)
        detail.learnerTraps = LearnerTrap::list(*bag.learnerTraps);
    text(detail.grammarPattern, bag.grammarPattern);
    if (bag.similarPhrases)
        detail.similarPhrases = SimilarPhrase::list(*bag.similarPhrases);
    text(detail.pronunciationTips, bag.pronunciationTips);
    text(detail.variations, bag.variations);
}

QList<QString> WordDetailFields::stringList(const JSONValue &value)
{
    QList<QString> texts;
    // A value that is not an array converts to an empty one, so the loop does not run. From ["a",
    // 5, {"word": "b"}] the result is "a", "b"; the number is dropped without leaving a gap.
    const QJsonArray elements = value.toArray();
    for (const QJsonValue &element : elements) {
        if (std::optional<QString> text = listItemText(element))
            texts.append(std::move(*text));
    }
    return texts;
}

std::optional<QString> WordDetailFields::listItemText(const JSONValue &value)
{
    if (value.isString())
        return value.toString();
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // The order sets the priority, and a member that is not a string is passed over: {"text": 3,
    // "word": "run"} gives "run". An empty string does count as found.
    for (const QStringView member : { u"text", u"word", u"phrase" }) {
        if (const QJsonValue found = object.value(member); found.isString())
            return found.toString();
    }
    return std::nullopt;
}

} // namespace lexo
