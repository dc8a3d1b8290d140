#pragma once

#include <QString>

#include <optional>

namespace lexo {

// One query item: a name and an optional value ("name" alone when the value is none).
struct QueryItem {
    QString name;
    std::optional<QString> value;

    friend bool operator==(const QueryItem &, const QueryItem &) = default;
};

} // namespace lexo
