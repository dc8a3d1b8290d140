#pragma once

#include <QString>

#include <optional>

namespace lexo {

// The current global-edition user as the identity session reports it, for registering with the
// backend.
struct UserSyncInfo {
    QString uid;
    std::optional<QString> email;
    std::optional<QString> name;
    std::optional<QString> avatar; // the photo URL as an absolute string
    bool isAnonymous = false;

    friend bool operator==(const UserSyncInfo &, const UserSyncInfo &) = default;
};

} // namespace lexo
