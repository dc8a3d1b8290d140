#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>
#include <utility>

namespace lexo {

// Raw-value enums: an `enum class` whose cases have fixed wire or storage texts. Each such enum
// specialises RawEnum next to its declaration:
//
//   enum class QueueLoopMode { off, single, queue };
//   template<> struct RawEnum<QueueLoopMode> {
//       static constexpr std::u16string_view name = u"QueueLoopMode";
//       static constexpr std::pair<QueueLoopMode, std::u16string_view> cases[] = {
//           {QueueLoopMode::off, u"off"}, {QueueLoopMode::single, u"single"}, {QueueLoopMode::queue, u"queue"}};
//   };
//
// and everything else (JSON coding, settings, QML) goes through rawValue / fromRawValue. Matching is
// exact and case-sensitive.
template <typename E> struct RawEnum;

// The raw text without a copy (empty for a value with no case).
template <typename E> [[nodiscard]] QStringView rawView(E value)
{
    for (const auto &[c, raw] : RawEnum<E>::cases) {
        if (c == value)
            return QStringView(raw.data(), qsizetype(raw.size()));
    }
    return {};
}

template <typename E> [[nodiscard]] QString rawValue(E value)
{
    const QStringView raw = rawView(value);
    return raw.isNull() ? QString() : raw.toString();
}

template <typename E> [[nodiscard]] std::optional<E> fromRawValue(QStringView raw)
{
    for (const auto &[c, text] : RawEnum<E>::cases) {
        if (raw == QStringView(text.data(), qsizetype(text.size())))
            return c;
    }
    return std::nullopt;
}

template <typename E> [[nodiscard]] QString rawEnumName()
{
    return QString::fromUtf16(RawEnum<E>::name.data(), qsizetype(RawEnum<E>::name.size()));
}

// Every case in declaration order.
template <typename E> [[nodiscard]] QList<E> allCases()
{
    QList<E> cases;
    for (const auto &[c, raw] : RawEnum<E>::cases)
        cases.append(c);
    return cases;
}

} // namespace lexo
