#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace lexo {

// The signed-in user of the identity service, as the identity SDK reports it.
struct IdentityUser {
    QString uid;
    std::optional<QString> email;
    std::optional<QString> displayName;
    std::optional<QUrl> photoUrl;
    bool isAnonymous = false;

    friend bool operator==(const IdentityUser &, const IdentityUser &) = default;
};

} // namespace lexo
