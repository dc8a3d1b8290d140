/*
 * Converts a key target to the map QML holds and back. Absence passes both ways: no target becomes
 * an invalid variant, and a value without a text keyID becomes no target.
 */
#include "LexoFeatures/Practice/keyboard/KeyTargetValue.h"

#include <QJSValue>
#include <QVariantMap>

namespace lexo {

QVariant KeyTargetValue::toVariant(const std::optional<KeyTarget> &target)
{
    if (!target)
        return {};
    QVariantMap value {
        { QStringLiteral("keyID"), target->keyID },
        { QStringLiteral("needsShift"), target->needsShift },
    };
    if (target->shiftKeyID)
        value.insert(QStringLiteral("shiftKeyID"), *target->shiftKeyID);
    return value;
}

std::optional<KeyTarget> KeyTargetValue::fromVariant(const QVariant &value)
{
    // A JavaScript object written in QML arrives as a QJSValue.
    const QVariantMap map = value.metaType() == QMetaType::fromType<QJSValue>()
        ? value.value<QJSValue>().toVariant().toMap()
        : value.toMap();
    const QVariant keyID = map.value(QStringLiteral("keyID"));
    // The type is checked before converting, since toString would also turn a number into text and
    // let it pass as a key id.
    if (keyID.typeId() != QMetaType::QString)
        return std::nullopt;
    KeyTarget target { keyID.toString(), map.value(QStringLiteral("needsShift")).toBool(), std::nullopt };
    const QVariant shiftKeyID = map.value(QStringLiteral("shiftKeyID"));
    // A shiftKeyID that comes without needsShift is dropped.
    if (target.needsShift && shiftKeyID.typeId() == QMetaType::QString)
        target.shiftKeyID = shiftKeyID.toString();
    return target;
}

} // namespace lexo
