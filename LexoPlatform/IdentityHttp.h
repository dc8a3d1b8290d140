#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkRequest;

namespace lexo {

// The identity layer's own HTTP session: JSON and form POSTs to the identity service and Google's
// token endpoint. Failures become IdentitySdkError with a description that names the error, never a
// URL (which could carry a key) or a body field (which could carry a token).
class IdentityHttp {
public:
    using Fields = QList<QPair<QString, QString>>;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    explicit IdentityHttp(int timeoutMs = 30000);
    ~IdentityHttp();
    IdentityHttp(const IdentityHttp &) = delete;
    IdentityHttp &operator=(const IdentityHttp &) = delete;

    QCoro::Task<QJsonObject> postJson(QUrl url, QJsonObject body, Headers headers = {});
    QCoro::Task<QJsonObject> postForm(QUrl url, Fields fields, Headers headers = {});

    // "a=1&b=2" with every name and value percent-encoded (a '+' in a value stays a '+').
    [[nodiscard]] static QByteArray formEncode(const Fields &fields);

private:
    QCoro::Task<QJsonObject> send(QUrl url, QByteArray contentType, QByteArray body, Headers headers);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    int m_timeoutMs;
};

} // namespace lexo
