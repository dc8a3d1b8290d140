/*
 * Reads one finished turn's record and hands its optional and nested values to QML as variants.
 * Each getter works from the record taken at construction and stores no result, so repeated reads
 * convert again.
 */
#include "LexoFeatures/Capture/CaptureTurnItem.h"

#include "LexoCards/CardValues.h"
#include "domain/core/RawEnum.h"

#include <QVariantList>
#include <QVariantMap>

#include <utility>

namespace lexo {

namespace {

// An invalid QVariant reaches QML as undefined, while a text that is present but empty stays a
// valid empty string, so a delegate can tell the two apart.
QVariant captureTurnOptionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

CaptureTurnItem::CaptureTurnItem(CaptureTimelineItem item)
    : m_item(std::move(item))
{
}

QVariant CaptureTurnItem::primaryTranslation() const
{
    return captureTurnOptionalText(m_item.primaryTranslation);
}

QVariant CaptureTurnItem::pronunciation() const
{
    return m_item.pronunciationValue ? m_item.pronunciationValue->toJson().toVariant() : QVariant();
}

QVariant CaptureTurnItem::partOfSpeech() const
{
    return captureTurnOptionalText(m_item.partOfSpeech);
}

QVariant CaptureTurnItem::scenario() const
{
    return captureTurnOptionalText(m_item.scenario);
}

QVariant CaptureTurnItem::savedGroupName() const
{
    return captureTurnOptionalText(m_item.savedGroupName);
}

QVariant CaptureTurnItem::savedGroupID() const
{
    return captureTurnOptionalText(m_item.savedGroupID);
}

QVariant CaptureTurnItem::savedUnitID() const
{
    return captureTurnOptionalText(m_item.savedUnitID);
}

QVariant CaptureTurnItem::frequencyLabel() const
{
    return captureTurnOptionalText(m_item.frequencyLabel());
}

QString CaptureTurnItem::contentType() const
{
    return rawValue(m_item.glossContentType());
}

QVariant CaptureTurnItem::glossMeanings() const
{
    return CardValues::meaningObjects(m_item.glossMeanings());
}

QVariant CaptureTurnItem::stressSpecs() const
{
    // Only a missing list gives undefined here; a present one, even if empty, goes on to the
    // conversion.
    const std::optional<QList<LexoStressSpec>> specs = m_item.stressSpecs();
    if (!specs)
        return {};
    return CardValues::stressObjects(*specs);
}

QVariant CaptureTurnItem::sentenceTokens() const
{
    // The tokens as their JSON objects, the form the pronunciation label reads.
    if (!m_item.sentenceTokens)
        return {};
    // A present but empty token list gives an empty list, not undefined. Each map goes in as one
    // element, in the record's order, so two tokens give a list of length 2.
    QVariantList tokens;
    for (const SentenceToken &token : *m_item.sentenceTokens)
        tokens.append(token.toJson().toVariantMap());
    return tokens;
}

QVariant CaptureTurnItem::alreadyInLibraryGroupName() const
{
    return captureTurnOptionalText(m_item.alreadyInLibraryGroupName);
}

} // namespace lexo
