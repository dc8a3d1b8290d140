#pragma once

#include <QCoro/QCoroTask>

namespace lexo {

struct HttpRequest;

// Stamps identity onto an outgoing request: "Authorization: Bearer <token>" when the edition's
// identity session yields a token (a freshly minted one when `forceRefresh` is set), and always
// "X-Lexo-Mac-Install-ID", "X-Session-Id" and "X-Lexo-Client-Platform". Never fails: without a token
// the request goes out without "Authorization". The request must outlive the returned task.
class AuthHeaderInjecting {
public:
    virtual ~AuthHeaderInjecting() = default;
    virtual QCoro::Task<void> inject(HttpRequest &request, bool forceRefresh) = 0;
};

} // namespace lexo
