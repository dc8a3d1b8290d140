#pragma once

#include <QString>

namespace lexo {

// The kernel's thermal zones (sysfs, /sys/class/thermal by default): a zone is hot once its
// temperature has reached its first passive trip point, where the kernel starts to slow the
// processor down.
class ThermalZones {
public:
    static inline const QString defaultRoot = QStringLiteral("/sys/class/thermal");

    // True when any zone below `root` is hot; zones without a passive trip point or with unreadable
    // values do not count.
    [[nodiscard]] static bool anyAtPassiveTrip(const QString &root);
};

} // namespace lexo
