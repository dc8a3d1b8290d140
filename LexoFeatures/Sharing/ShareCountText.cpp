/*
 * Truncates a count toward zero before printing: 12.9 gives "12", -3.7 gives "-3".
 */
#include "LexoFeatures/Sharing/ShareCountText.h"

#include <cmath>

namespace lexo {

QString ShareCountText::of(double value)
{
    return std::isfinite(value) ? QString::number(qint64(std::trunc(value))) : QStringLiteral("0");
}

} // namespace lexo
