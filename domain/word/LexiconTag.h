/*
 * Defines the tag that ties an item to a word list, its nested display name and the wire names of
 * its kind. The list key is the one plain field; the rest may be missing and stay so as empty
 * optionals.
 */
#pragma once

#include "domain/core/RawEnum.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// Membership of an item in a word list (a band of it, or plain membership).
struct LexiconTag {
    // The list's name in English and Chinese.
    struct DisplayName {
        static constexpr std::u16string_view typeName = u"DisplayName";

        std::optional<QString> en;
        std::optional<QString> zh;

        [[nodiscard]] static DisplayName fromJson(const QJsonValue &value);
        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;

        friend bool operator==(const DisplayName &, const DisplayName &) = default;
    };

    enum class Kind { band, membership };

    static constexpr std::u16string_view typeName = u"LexiconTag";

    // A missing list of bands is kept apart from an empty one.
    std::optional<QStringList> bands;
    std::optional<double> defaultRank;
    std::optional<DisplayName> displayName;
    std::optional<Kind> kind;
    QString listKey;

    [[nodiscard]] static LexiconTag fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const LexiconTag &, const LexiconTag &) = default;
};

// Stands outside the struct because a RawEnum specialization belongs at namespace scope, and after
// it because it needs the nested enum declared.
template <> struct RawEnum<LexiconTag::Kind> {
    static constexpr std::u16string_view name = u"Kind";
    // A new Kind needs its row here to have a wire name.
    static constexpr std::pair<LexiconTag::Kind, std::u16string_view> cases[] = {
        { LexiconTag::Kind::band, u"band" },
        { LexiconTag::Kind::membership, u"membership" },
    };
};

} // namespace lexo
