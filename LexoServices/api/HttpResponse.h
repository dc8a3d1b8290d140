#pragma once

#include "LexoServices/api/HttpRequest.h"

#include <QUrl>

namespace lexo {

// The head of an HTTP response.
struct HttpResponse {
    int statusCode = 0;
    QUrl url;
    QList<HttpRequest::Header> headers;

    [[nodiscard]] bool isSuccess() const { return statusCode >= 200 && statusCode <= 299; }
    // Case-insensitive; none when absent.
    [[nodiscard]] std::optional<QByteArray> header(const QByteArray &name) const;

    friend bool operator==(const HttpResponse &, const HttpResponse &) = default;
};

// A whole response: body bytes and head.
struct HttpResult {
    QByteArray body;
    HttpResponse response;
};

} // namespace lexo
