/*
 * Declares the one-time-code calls as an interface, OTPing, with OTPService as its implementation
 * over the API client, so that callers can depend on the role alone. A sign-in takes two steps:
 * sendOTP() with a purpose, then verifySignup() or verifyLogin() with the code received. The
 * nested body structs define the JSON sent and the response structs what is read back.
 */
#pragma once

#include "domain/core/RawEnum.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

class ApiClient;

// Why a one-time code is sent.
enum class OTPPurpose { signup, login };

// These texts go to the backend as the purpose, so changing one changes the request. A new
// OTPPurpose needs a row of its own here.
template <> struct RawEnum<OTPPurpose> {
    static constexpr std::u16string_view name = u"OTPPurpose";
    static constexpr std::pair<OTPPurpose, std::u16string_view> cases[] = {
        { OTPPurpose::signup, u"signup" },
        { OTPPurpose::login, u"login" },
    };
};

struct SendOTPResponse {
    static constexpr std::u16string_view typeName = u"SendOTPResponse";

    QString expiresAt; // the backend's text, not parsed

    [[nodiscard]] static SendOTPResponse fromJson(const QJsonValue &value);
    // Compares the text exactly: the same instant written in another format counts as different.
    friend bool operator==(const SendOTPResponse &, const SendOTPResponse &) = default;
};

struct VerifyOTPResponse {
    static constexpr std::u16string_view typeName = u"VerifyOTPResponse";

    // Proves the sign-in to the identity service; having it does not yet change the session, which
    // takes a separate sign-in with this token.
    QString customToken;
    QString uid;
    QString email;

    [[nodiscard]] static VerifyOTPResponse fromJson(const QJsonValue &value);
    friend bool operator==(const VerifyOTPResponse &, const VerifyOTPResponse &) = default;
};

// The e-mail one-time-code endpoints of the global edition: send a code, exchange e-mail and code
// for a custom token of the identity service. The API client's errors pass through unchanged.
class OTPing {
public:
    // Virtual, so that an implementation can be destroyed through a pointer to this role.
    virtual ~OTPing() = default;
    virtual QCoro::Task<SendOTPResponse> sendOTP(QString email, OTPPurpose purpose) = 0;
    virtual QCoro::Task<VerifyOTPResponse> verifySignup(
        QString email, QString code, std::optional<QString> anonymousUid)
        = 0;
    virtual QCoro::Task<VerifyOTPResponse> verifyLogin(QString email, QString code) = 0;
};

class OTPService final : public OTPing {
public:
    // The member order matters, since the bodies are filled by position.
    struct SendBody {
        QString email;
        OTPPurpose purpose;
        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;
    };
    struct VerifySignupBody {
        QString email;
        QString code;
        // None when the caller has no anonymous user to name.
        std::optional<QString> anonymousUid;
        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;
    };
    struct VerifyLoginBody {
        QString email;
        QString code;
        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;
    };

    explicit OTPService(ApiClient &apiClient);

    QCoro::Task<SendOTPResponse> sendOTP(QString email, OTPPurpose purpose) override;
    QCoro::Task<VerifyOTPResponse> verifySignup(
        QString email, QString code, std::optional<QString> anonymousUid) override;
    QCoro::Task<VerifyOTPResponse> verifyLogin(QString email, QString code) override;

private:
    // Held by reference: the client must outlive this service and its calls still under way.
    ApiClient &m_apiClient;
};

} // namespace lexo
