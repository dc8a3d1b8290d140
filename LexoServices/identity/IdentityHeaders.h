#pragma once

#include <QString>

#include <optional>

namespace lexo {

struct HttpRequest;
class UserDefaults;

// The headers both editions stamp onto every backend request: the bearer token when there is one,
// then the install id, the session id and the client platform (read afresh each time).
void setIdentityHeaders(HttpRequest &request, const std::optional<QString> &token, UserDefaults &defaults);

} // namespace lexo
