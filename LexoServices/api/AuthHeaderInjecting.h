#pragma once

#include <QCoro/QCoroTask>

namespace lexo {

struct HttpRequest;

// Stamps identity onto an outgoing request: "Authorization: Bearer <token>" when the edition's
// identity session yields a token (a freshly minted one when `forceRefresh` is set), and always
// "X-Lexo-Mac-Install-ID", "X-Session-Id" and "X-Lexo-Client-Platform". Without a token the request
// goes out without "Authorization", unless the edition knows it has no session at all: then the
// injection throws that edition's AuthError and the request is not sent. The request must outlive
// the returned task.
class AuthHeaderInjecting {
public:
    virtual ~AuthHeaderInjecting() = default;
    virtual QCoro::Task<void> inject(HttpRequest &request, bool forceRefresh) = 0;
};

} // namespace lexo
