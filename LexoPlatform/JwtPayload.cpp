/*
 * Extracts the claims object from a token's middle part, giving none at the first step that fails.
 */
#include "LexoPlatform/JwtPayload.h"

#include <QJsonDocument>

namespace lexo {

std::optional<QJsonObject> JwtPayload::decode(const QString &token)
{
    const QStringList parts = token.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return std::nullopt;
    QString middle = parts.at(1);
    middle.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    // The padding that tokens usually omit is restored to a multiple of four: 11 characters gain
    // one '=', 10 gain two.
    while (middle.size() % 4 != 0)
        middle.append(QLatin1Char('='));
    const auto bytes = QByteArray::fromBase64Encoding(middle.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error {};
    // Valid JSON that is an array is turned down as well.
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace lexo
