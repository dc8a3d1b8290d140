/*
 * An error value made of a kind and up to two payload values. The static factories are the way to
 * build one, since the constructor is private, and each fills the members its kind uses. Some
 * members serve several kinds, so check kind() before reading an accessor.
 */
#pragma once

#include "domain/errors/TabledErrorFamily.h"

#include <optional>

namespace lexo {

// Transport and HTTP failures.
class NetworkError final : public TabledErrorFamily<NetworkError> {
public:
    // The order indexes kNetworkErrorRows, so a new kind needs its row at the same position.
    enum class Kind {
        timeout,
        invalidURL,
        httpStatus,
        decodingFailed,
        unknown,
        noConnection,
        invalidResponse,
        cancelled
    };

    [[nodiscard]] static NetworkError timeout(std::optional<QString> url = std::nullopt);
    [[nodiscard]] static NetworkError invalidURL(QString rawURL);
    [[nodiscard]] static NetworkError httpStatus(int status, std::optional<QString> body = std::nullopt);
    [[nodiscard]] static NetworkError decodingFailed(QString detail);
    [[nodiscard]] static NetworkError unknown(QString detail);
    [[nodiscard]] static NetworkError noConnection();
    [[nodiscard]] static NetworkError invalidResponse();
    [[nodiscard]] static NetworkError cancelled();

    [[nodiscard]] Kind kind() const { return m_kind; }
    // timeout's URL.
    [[nodiscard]] const std::optional<QString> &url() const { return m_optional; }
    // The String payload of invalidURL, decodingFailed and unknown.
    [[nodiscard]] const QString &detail() const { return m_detail; }
    // Zero for every kind but httpStatus, unless that was built with zero itself.
    [[nodiscard]] int status() const { return m_status; }
    // httpStatus's response body; on a timeout this same member holds the URL.
    [[nodiscard]] const std::optional<QString> &body() const { return m_optional; }

    // httpStatus's code carries its status.
    [[nodiscard]] QString code() const override;
    [[nodiscard]] QMap<QString, QString> diagnostics() const override;

private:
    explicit NetworkError(
        Kind kind, QString detail = {}, std::optional<QString> optional = std::nullopt, int status = 0);

    Kind m_kind;
    // Left empty by timeout, httpStatus and the three kinds without payload.
    QString m_detail;
    std::optional<QString> m_optional;
    int m_status = 0;
};

} // namespace lexo
