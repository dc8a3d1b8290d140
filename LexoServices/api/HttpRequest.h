#pragma once

#include "LexoServices/api/HTTPMethod.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <chrono>
#include <optional>
#include <utility>

namespace lexo {

// One outgoing HTTP request as a value: what the API client builds, the header injector stamps and
// a session sends. Header names compare case-insensitively; setting a header replaces it.
struct HttpRequest {
    using Header = std::pair<QByteArray, QByteArray>;

    QUrl url;
    HTTPMethod method = HTTPMethod::get;
    QList<Header> headers;
    std::optional<QByteArray> body;
    // Longest wait for the next data; the session's own limit applies when it is shorter.
    std::chrono::milliseconds timeoutInterval { 60'000 };

    void setHeader(const QByteArray &name, const QByteArray &value);
    [[nodiscard]] std::optional<QByteArray> header(const QByteArray &name) const;

    friend bool operator==(const HttpRequest &, const HttpRequest &) = default;
};

} // namespace lexo
