/*
 * Both typed readers fetch the variant through the virtual value() on each call and keep no copy,
 * so they see whatever the implementation holds at that moment.
 */
#include "UserDefaults.h"

namespace lexo {

bool UserDefaults::contains(const QString &key) const
{
    return value(key).isValid();
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const QVariant v = value(key);
    // Bool is not among the accepted types, so a stored boolean gives none here, not "true".
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toString();
    default:
        return std::nullopt;
    }
}

bool UserDefaults::boolValue(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // Text is trimmed and lowered first: " Yes " is true, "0.0" parses to zero and is false, and
    // "on" is no number, so false.
    const QString text = v.toString().trimmed().toLower();
    if (text == u"true" || text == u"yes")
        return true;
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    return isNumber && number != 0;
}

} // namespace lexo
