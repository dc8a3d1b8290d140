#pragma once

#include "LexoServices/identity/LexoAuthState.h"
#include "LexoServices/streams/AsyncStream.h"

#include <QCoro/QCoroTask>

#include <QObject>

#include <optional>

namespace lexo {

class IdentitySessioning;

// Whether the account has a session (anonymous or signed in), followed live from an identity.
class SessionPresence final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] bool hasSession() const { return m_hasSession; }
    // Follows this identity's states from now on, in place of any earlier one's.
    void follow(IdentitySessioning &identity);

Q_SIGNALS:
    void hasSessionChanged();

private:
    QCoro::Task<> followStates(IdentitySessioning &identity);

    bool m_hasSession = false;
    std::optional<AsyncStream<LexoAuthState>> m_states;
};

} // namespace lexo
