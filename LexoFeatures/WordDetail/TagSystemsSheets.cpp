/*
 * Turns the loosely typed values a QML screen passes in into a typed tag list and content type,
 * and creates a sheet state from them that shares this object's service and defaults.
 */
#include "LexoFeatures/WordDetail/TagSystemsSheets.h"

#include "LexoFeatures/WordDetail/TagSystemsSheetState.h"
#include "domain/json/JsonDecodingError.h"
#include "domain/word/LexiconTag.h"

#include <QJsonValue>

namespace lexo {

TagSystemsSheets::TagSystemsSheets(TagSystemsServicing &tagSystems, UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_tagSystems(tagSystems)
    , m_defaults(defaults)
{
}

TagSystemsSheets::~TagSystemsSheets() = default;

TagSystemsSheetState *TagSystemsSheets::make(const QVariantList &tags, const QString &contentType, QObject *owner) const
{
    QList<LexiconTag> wordTags;
    for (const QVariant &tag : tags) {
        // A call from QML must not throw through the engine: a malformed tag is left out.
        try {
            wordTags.append(LexiconTag::fromJson(QJsonValue::fromVariant(tag)));
        } catch (const JsonDecodingError &) {
            continue;
        }
    }
    // The owner becomes the QObject parent and deletes the state with itself; having a parent also
    // keeps the QML engine from claiming the returned object.
    return new TagSystemsSheetState(
        std::move(wordTags), fromRawValue<LexoGlossContentType>(contentType), m_tagSystems, m_defaults, owner);
}

} // namespace lexo
