#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace lexo {

// What the China edition's injector needs of its identity session: a usable access token, refreshed
// when forced or about to expire; none when there is no session. Never fails.
class CnAccessTokenProviding {
public:
    virtual ~CnAccessTokenProviding() = default;
    virtual QCoro::Task<std::optional<QString>> validAccessToken(bool forceRefresh) = 0;
};

} // namespace lexo
