#pragma once

#include "LexoServices/identity/LexoAuthState.h"

#include <QString>

#include <optional>

namespace lexo {

// A change of the session's user, told once per real change: a user other than the one before (a
// sign-in, a sign-up into a new account, an anonymous user in place of another, a China session the
// server replaced), the session ended (a sign-out, or the server ended it) or a session again after
// such an end. A token renewed or a profile changed for the same user is no change.
struct UserChange {
    // The session's user now (anonymous or signed in); none while there is no session.
    std::optional<LexoAuthState> user;
    // The last user the session had before this change, also across a time without a session; none
    // before the first user, and in the change a new stream starts with.
    std::optional<QString> previousUid;

    friend bool operator==(const UserChange &, const UserChange &) = default;

    // The user's uid, none without a session.
    [[nodiscard]] std::optional<QString> uid() const { return user ? user->uid() : std::nullopt; }
    // A user other than the last one: what an account's state held is another account's.
    [[nodiscard]] bool isAnotherUser() const { return user && previousUid && uid() != previousUid; }
    // The first user this stream tells of (none came before it).
    [[nodiscard]] bool isFirstUser() const { return user && !previousUid; }
    // The session of the user before ended (a sign-out, or the server ended it).
    [[nodiscard]] bool endsSession() const { return !user && previousUid; }
    // The last user's session again after it ended.
    [[nodiscard]] bool isSameUserAgain() const { return user && previousUid && uid() == previousUid; }
};

} // namespace lexo
