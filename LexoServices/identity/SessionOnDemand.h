#pragma once

namespace lexo {

// A session that a screen asks for when it finds none: the China edition's anonymous session, which
// can fail to start (the backend refusing it) and is tried again on demand. A screen holds back a
// request that needs the session until there is one, instead of sending it without a token.
class SessionOnDemand {
public:
    virtual ~SessionOnDemand() = default;

    [[nodiscard]] virtual bool hasSession() const = 0;
    // Returns at once; the session, when it comes, is announced by whoever owns this role.
    virtual void sessionNeeded() = 0;
};

} // namespace lexo
