#pragma once

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <string_view>
#include <type_traits>

namespace lexo {

// The short name of a decoded type as error texts show it: "ApiEnvelope<Array<LibraryGroupResponse>>".
// A record names itself with `static constexpr std::u16string_view typeName`; a generic record
// spells its arguments out in `static QString typeDisplayName()`.
template <typename T> [[nodiscard]] QString typeDisplayName();

namespace detail {
template <typename T> struct DisplayName {
    static QString get()
    {
        if constexpr (std::is_same_v<T, QString>)
            return QStringLiteral("String");
        else if constexpr (std::is_same_v<T, bool>)
            return QStringLiteral("Bool");
        else if constexpr (std::is_same_v<T, qint64>)
            return QStringLiteral("Int");
        else if constexpr (std::is_same_v<T, int>)
            return QStringLiteral("Int32");
        else if constexpr (std::is_same_v<T, double>)
            return QStringLiteral("Double");
        else if constexpr (std::is_same_v<T, QJsonValue>)
            return QStringLiteral("JSONValue");
        else if constexpr (requires { T::typeName; })
            return QString::fromUtf16(T::typeName.data(), qsizetype(T::typeName.size()));
        else
            return T::typeDisplayName();
    }
};
template <typename T> struct DisplayName<QList<T>> {
    static QString get() { return QString(u"Array<" % typeDisplayName<T>() % u'>'); }
};
template <typename K, typename V> struct DisplayName<QMap<K, V>> {
    static QString get()
    {
        return QString(u"Dictionary<" % typeDisplayName<K>() % u", " % typeDisplayName<V>() % u'>');
    }
};
} // namespace detail

template <typename T> QString typeDisplayName()
{
    return detail::DisplayName<T>::get();
}

} // namespace lexo
