/*
 * Each function returns the raw text of one stored reply, not a decoded record, so a test can add,
 * replace or remove keys before it decodes.
 */
#pragma once

#include "support/TestData.h"

#include <QByteArray>

// Record JSON as the server sends it (tests/data/replies/), shared by the record tests and the JSON
// text table.
namespace lexo::test::fixtures {

// Holds no optional group fields, which the tests for absent fields depend on. withFields drops
// the last byte and adds a comma, so the text must end in its closing brace and hold at least one
// member.
inline QByteArray groupJson()
{
    return testDataJson(QStringLiteral("replies/library-group.json"));
}
inline QByteArray wordJson()
{
    return testDataJson(QStringLiteral("replies/library-word.json"));
}
inline QByteArray favoriteJson()
{
    return testDataJson(QStringLiteral("replies/favorite-group.json"));
}
inline QByteArray settingsJson()
{
    return testDataJson(QStringLiteral("replies/user-settings.json"));
}
// Must hold neither "code" nor "maxImports".
inline QByteArray createJson()
{
    return testDataJson(QStringLiteral("replies/share-create.json"));
}
inline QByteArray previewJson()
{
    return testDataJson(QStringLiteral("replies/share-preview.json"));
}
inline QByteArray mineItemJson()
{
    return testDataJson(QStringLiteral("replies/share-mine-item.json"));
}
inline QByteArray resultJson()
{
    return testDataJson(QStringLiteral("replies/translate-result.json"));
}
inline QByteArray wireJson()
{
    return testDataJson(QStringLiteral("replies/capture-turn-wire.json"));
}
inline QByteArray payloadJson()
{
    return testDataJson(QStringLiteral("replies/capture-turn-upsert.json"));
}
inline QByteArray unitJson()
{
    return testDataJson(QStringLiteral("replies/learning-unit.json"));
}
// Must hold at least two meanings, since a test reads the second.
inline QByteArray fullWordJson()
{
    return testDataJson(QStringLiteral("replies/library-word-full.json"));
}
inline QByteArray detailBagJson()
{
    return testDataJson(QStringLiteral("replies/detail-bag.json"));
}

} // namespace lexo::test::fixtures
