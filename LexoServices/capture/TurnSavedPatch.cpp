/*
 * Builds the patch's JSON by passing each optional string through one helper.
 */
#include "LexoServices/capture/TurnSavedPatch.h"

namespace lexo {

namespace {

// Only an absent value becomes null; a present but empty string is still written as a string.
QJsonValue orNull(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonObject TurnSavedPatch::toJson() const
{
    return {
        { QStringLiteral("savedGroupId"), orNull(savedGroupId) },
        { QStringLiteral("savedGroupName"), orNull(savedGroupName) },
        { QStringLiteral("savedUnitId"), orNull(savedUnitId) },
    };
}

} // namespace lexo
