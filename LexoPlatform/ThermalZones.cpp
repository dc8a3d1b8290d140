/*
 * Looks through the thermal zones in turn and stops at the first hot one. Files are read anew on
 * each call, and a value that cannot be read becomes none, which drops its zone.
 */
#include "LexoPlatform/ThermalZones.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace lexo {

namespace {

std::optional<QByteArray> readValue(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Trimmed because sysfs values end in a newline, which would defeat the comparison with
    // "passive".
    return file.read(64).trimmed();
}

std::optional<qint64> readNumber(const QString &path)
{
    const std::optional<QByteArray> text = readValue(path);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The temperature of the zone's passive trip point with the lowest index.
std::optional<qint64> firstPassiveTrip(const QDir &zone)
{
    // Ends at the first index without a readable type file. With point 0 "critical" and point 1
    // "passive", the result is trip_point_1_temp.
    for (int index = 0;; ++index) {
        const QString prefix = QStringLiteral("trip_point_%1_").arg(index);
        const std::optional<QByteArray> type = readValue(zone.filePath(prefix + u"type"));
        if (!type)
            return std::nullopt;
        if (*type == "passive")
            return readNumber(zone.filePath(prefix + u"temp"));
    }
}

} // namespace

bool ThermalZones::anyAtPassiveTrip(const QString &root)
{
    const QDir dir(root);
    const QStringList zones
        = dir.entryList({ QStringLiteral("thermal_zone*") }, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : zones) {
        const QDir zone(dir.filePath(name));
        const std::optional<qint64> trip = firstPassiveTrip(zone);
        // A trip of zero or less is ignored, or a zone reading 0 would count as hot.
        if (!trip || *trip <= 0)
            continue;
        const std::optional<qint64> temp = readNumber(zone.filePath(QStringLiteral("temp")));
        // Both values share one unit, so they compare directly: 95000 against a trip of 95000 is
        // already hot.
        if (temp && *temp >= *trip)
            return true;
    }
    return false;
}

} // namespace lexo
