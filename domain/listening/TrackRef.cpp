/*
 * Builds track ids and splits them again by their ending alone, so a unit id may itself contain
 * hyphens.
 */
#include "domain/listening/TrackRef.h"

#include <QRegularExpression>

namespace lexo {
namespace {

const QRegularExpression &suffix(TrackKind kind)
{
    static const QRegularExpression en(QStringLiteral("-en-\\d+$"));
    static const QRegularExpression zh(QStringLiteral("-zh-\\d+$"));
    return kind == TrackKind::en ? en : zh;
}

} // namespace

QString TrackRef::id() const
{
    return unitId + QLatin1Char('-') + rawValue(kind) + QLatin1Char('-') + QString::number(repeatIndex);
}

std::optional<QString> TrackRef::unitIdFromTrackId(const QString &trackId)
{
    // The match is anchored at the end, so "a-en-1-zh-0" gives "a-en-1": just the last kind and
    // number are cut off.
    static const QRegularExpression either(QStringLiteral("-(en|zh)-\\d+$"));
    const QRegularExpressionMatch match = either.match(trackId);
    if (!match.hasMatch())
        return std::nullopt;
    return trackId.left(match.capturedStart());
}

std::optional<TrackKind> trackKindFromTrackId(const QString &trackId)
{
    // At most one ending can match, so the order of the kinds does not affect the result.
    for (TrackKind kind : { TrackKind::zh, TrackKind::en }) {
        if (suffix(kind).match(trackId).hasMatch())
            return kind;
    }
    return std::nullopt;
}

} // namespace lexo
