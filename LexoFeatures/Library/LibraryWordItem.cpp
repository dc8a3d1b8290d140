/*
 * Wraps a word record together with its JSON form, made once at construction. Plain optional
 * values are read from the record, while nested ones are looked up in the JSON by key, and both
 * give an invalid QVariant when absent.
 */
#include "LexoFeatures/Library/LibraryWordItem.h"

namespace lexo {

LibraryWordItem::LibraryWordItem(const LibraryWordResponse &word)
    : m_word(word)
    , m_json(word.toJson())
{
}

QVariant LibraryWordItem::jsonField(const QString &key) const
{
    const auto found = m_json.constFind(key);
    // A JSON null is treated like a missing key; converted directly, it would reach QML as null
    // instead of undefined.
    if (found == m_json.constEnd() || found->isNull())
        return {};
    return found->toVariant();
}

QVariant LibraryWordItem::primaryTranslation() const
{
    return m_word.primaryTranslation ? QVariant(*m_word.primaryTranslation) : QVariant();
}

QVariant LibraryWordItem::frequency() const
{
    return m_word.frequency ? QVariant(*m_word.frequency) : QVariant();
}

QVariant LibraryWordItem::pronunciation() const
{
    return jsonField(QStringLiteral("pronunciation"));
}

QVariant LibraryWordItem::meanings() const
{
    return jsonField(QStringLiteral("meanings"));
}

QVariant LibraryWordItem::tags() const
{
    return jsonField(QStringLiteral("tags"));
}

QVariant LibraryWordItem::stressTokens() const
{
    return jsonField(QStringLiteral("stressTokens"));
}

QVariant LibraryWordItem::sentenceTokens() const
{
    return jsonField(QStringLiteral("sentenceTokens"));
}

} // namespace lexo
