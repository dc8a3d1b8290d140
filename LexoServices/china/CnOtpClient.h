#pragma once

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <string_view>

namespace lexo {

class HttpSession;

// A token pair from the China edition's token endpoints.
struct CnTokenPairResponse {
    static constexpr std::u16string_view typeName = u"CnTokenPairResponse";

    QString accessToken;
    QString refreshToken;
    double expiresIn = 0; // seconds from now

    [[nodiscard]] static CnTokenPairResponse fromJson(const QJsonValue &value);
    friend bool operator==(const CnTokenPairResponse &, const CnTokenPairResponse &) = default;
};

// The China edition's SMS code and token endpoints. Throws NetworkError, or rethrows what is not a
// transport failure unchanged.
class CnOtpClienting {
public:
    virtual ~CnOtpClienting() = default;
    virtual QCoro::Task<> sendSMS(QString phoneNumber) = 0;
    virtual QCoro::Task<CnTokenPairResponse> verifySMS(QString phoneNumber, QString code, std::optional<QString> bearer)
        = 0;
    virtual QCoro::Task<CnTokenPairResponse> refreshToken(QString refreshToken) = 0;
    virtual QCoro::Task<CnTokenPairResponse> signInAnonymously() = 0;
};

// JSON POSTs on a session of its own: no identity headers, no 401 recovery, no retries.
class CnOtpClient final : public CnOtpClienting {
public:
    struct Sent {
        static constexpr std::u16string_view typeName = u"Sent";
        bool sent = false;
        [[nodiscard]] static Sent fromJson(const QJsonValue &value);
    };

    CnOtpClient(QUrl baseURL, std::shared_ptr<HttpSession> session);
    [[nodiscard]] const std::shared_ptr<HttpSession> &session() const { return m_session; }

    QCoro::Task<> sendSMS(QString phoneNumber) override;
    QCoro::Task<CnTokenPairResponse> verifySMS(
        QString phoneNumber, QString code, std::optional<QString> bearer) override;
    QCoro::Task<CnTokenPairResponse> refreshToken(QString refreshToken) override;
    QCoro::Task<CnTokenPairResponse> signInAnonymously() override;

private:
    // The 2xx body (throws NetworkError otherwise).
    QCoro::Task<QByteArray> post(QString path, QJsonObject body, std::optional<QString> bearer);
    template <typename T> [[nodiscard]] static T decode(const QString &path, const QByteArray &data);

    QUrl m_baseURL;
    std::shared_ptr<HttpSession> m_session;
};

} // namespace lexo
