/*
 * Copies one named JSON value into the matching field of a capture detail. The name's kind selects
 * both the field and the parser for its shape: a single text, a list of texts, learner traps or
 * similar phrases. The list parsers report no errors: a value that is not an array gives an empty
 * list, and an unusable element is dropped while its neighbours keep their order.
 */
#include "LexoFeatures/Library/LibraryDetailFields.h"

#include <QJsonArray>
#include <QJsonObject>

namespace lexo {

namespace {

std::optional<QString> detailFieldText(const JSONValue &value)
{
    return stringValue(value);
}

std::optional<QString> detailObjectString(const QJsonObject &object, const QString &key)
{
    return stringValue(object.value(key));
}

} // namespace

// Replaces the field rather than merging into it: a second value for the same name wins, even if
// it parses to an empty list. A kind with no branch here leaves the detail untouched.
void LibraryDetailFields::apply(CaptureDetail &detail, const PreviewFieldName &name, const JSONValue &value)
{
    using K = PreviewFieldName::Kind;
    const K kind = name.kind();
    if (kind == K::exampleSentence)
        detail.exampleSentence = detailFieldText(value);
    else if (kind == K::exampleSentenceTranslation)
        detail.exampleSentenceTranslation = detailFieldText(value);
    else if (kind == K::collocations)
        detail.collocations = stringList(value);
    else if (kind == K::synonyms)
        detail.synonyms = stringList(value);
    else if (kind == K::etymology)
        detail.etymology = detailFieldText(value);
    else if (kind == K::usageNotes)
        detail.usageNotes = detailFieldText(value);
    else if (kind == K::learnerTraps)
        detail.learnerTraps = learnerTraps(value);
    else if (kind == K::grammarPattern)
        detail.grammarPattern = detailFieldText(value);
    else if (kind == K::similarPhrases)
        detail.similarPhrases = similarPhrases(value);
    else if (kind == K::pronunciationTips)
        detail.pronunciationTips = detailFieldText(value);
    else if (kind == K::variations)
        detail.variations = detailFieldText(value);
}

QList<QString> LibraryDetailFields::stringList(const JSONValue &value)
{
    QList<QString> texts;
    if (!value.isArray())
        return texts;
    const QJsonArray elements = value.toArray();
    for (const QJsonValue &element : elements) {
        // The array ["a", 3, {"word": "b"}] gives "a" and "b"; the number has no text and is
        // skipped.
        if (std::optional<QString> text = listItemText(element))
            texts.append(*text);
    }
    return texts;
}

std::optional<QString> LibraryDetailFields::listItemText(const JSONValue &value)
{
    if (value.isString())
        return value.toString();
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // The order sets precedence: the first key that yields a string wins, so an object with both
    // "phrase" and "text" gives its "text".
    for (const QString &key : { QStringLiteral("text"), QStringLiteral("word"), QStringLiteral("phrase") }) {
        if (std::optional<QString> text = detailObjectString(object, key))
            return text;
    }
    return std::nullopt;
}

QList<LearnerTrap> LibraryDetailFields::learnerTraps(const JSONValue &value)
{
    QList<LearnerTrap> traps;
    if (!value.isArray())
        return traps;
    const QJsonArray elements = value.toArray();
    for (const QJsonValue &element : elements) {
        // For an element that is no object, toObject gives an empty one, so the lookups below find
        // nothing and the check after them skips the element.
        const QJsonObject object = element.toObject();
        const std::optional<QString> trap = detailObjectString(object, QStringLiteral("trap"));
        const std::optional<QString> correct = detailObjectString(object, QStringLiteral("correct"));
        // Both texts are required; the note may be missing and is then stored as unset.
        if (!element.isObject() || !trap || !correct)
            continue;
        // The values follow the order correct, note, trap. The first and last are both strings, so
        // swapping them would still compile.
        traps.append(LearnerTrap { *correct, detailObjectString(object, QStringLiteral("note")), *trap });
    }
    return traps;
}

QList<SimilarPhrase> LibraryDetailFields::similarPhrases(const JSONValue &value)
{
    QList<SimilarPhrase> phrases;
    if (!value.isArray())
        return phrases;
    const QJsonArray elements = value.toArray();
    for (const QJsonValue &element : elements) {
        const QJsonObject object = element.toObject();
        // Here "phrase" comes before "text", the reverse of listItemText.
        std::optional<QString> phrase = detailObjectString(object, QStringLiteral("phrase"));
        if (!phrase)
            phrase = detailObjectString(object, QStringLiteral("text"));
        const std::optional<QString> frequency = detailObjectString(object, QStringLiteral("frequency"));
        // The frequency is required too: {"text": "x"} alone is dropped, while {"text": "x",
        // "frequency": "f"} is kept.
        if (!element.isObject() || !phrase || !frequency)
            continue;
        // Frequency goes first; both are strings, so the compiler would not notice a swap.
        phrases.append(SimilarPhrase { *frequency, *phrase });
    }
    return phrases;
}

} // namespace lexo
