/*
 * Runs CnOtpClient against a loopback HTTP server and checks both sides of each exchange: the
 * requests the server recorded, and the value or NetworkError the caller gets back. A response has
 * to be queued before the call that consumes it is awaited, and responses are used up in queue
 * order. Failures are judged by error kind, status, body and detail, and decode failures also by
 * what reaches the captured log.
 */
#include "LexoServices/china/CnOtpClient.h"
#include "LexoServices/api/ApiClient.h"

#include "LexoServices/api/ApiClientFixture.h"

#include "domain/errors/NetworkError.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::LoopbackServer;
using CnOtpClientResponse = LoopbackServer::Response;

// The envelope says success is false, yet the tests expect the pair to decode from it. The client
// must therefore go by the data object, not by the flag.
const QByteArray kPair = R"({"success":false,"data":{"accessToken":"a-1","refreshToken":"r-1","expiresIn":7200}})";

class CnOtpClientTest : public ::testing::Test {
protected:
    test::LogCapture log;
    // Must stay declared before client, whose initializer asks the server for its base URL;
    // members are built in declaration order.
    LoopbackServer server;
    CnOtpClient client { server.baseUrl(), ApiClient::makeShortSession() };

    // Awaits the task and hands back the NetworkError it threw. A call that throws none yields an
    // unknown error with the text "no error", so callers can compare fields without testing for an
    // empty result.
    NetworkError failure(QCoro::Task<CnTokenPairResponse> &&task)
    {
        auto error = test::errorOf<NetworkError>([&] { test::await(std::move(task)); });
        return error ? *error : NetworkError::unknown("no error");
    }
};

TEST_F(CnOtpClientTest, EachOperationPostsItsBodyWithoutIdentityHeaders)
{
    // An answer of sent=false still completes sendSMS without an error.
    server.enqueue(CnOtpClientResponse::json(200, R"({"success":true,"data":{"sent":false}})"));
    server.enqueue(CnOtpClientResponse::json(200, kPair));
    server.enqueue(CnOtpClientResponse::json(200, kPair));
    server.enqueue(CnOtpClientResponse::json(200, kPair));
    server.enqueue(CnOtpClientResponse::json(200, kPair));

    test::await(client.sendSMS("13812345678"));
    EXPECT_EQ(test::await(client.verifySMS("13812345678", "123456", std::nullopt)),
        (CnTokenPairResponse { "a-1", "r-1", 7200 }));
    test::await(client.verifySMS("13812345678", "123456", QString("anon-access")));
    test::await(client.refreshToken("r-0"));
    test::await(client.signInAnonymously());

    const auto requests = server.requests();
    // Has to be an ASSERT: the loop below indexes expected by request number, so a sixth request
    // would read past its end.
    ASSERT_EQ(requests.size(), 5);
    const QList<std::pair<QByteArray, QByteArray>> expected {
        { "/api/auth/cn/sms/send", R"({"phoneNumber":"13812345678"})" },
        { "/api/auth/cn/sms/verify", R"({"code":"123456","phoneNumber":"13812345678"})" },
        { "/api/auth/cn/sms/verify", R"({"code":"123456","phoneNumber":"13812345678"})" },
        { "/api/auth/cn/token/refresh", R"({"refreshToken":"r-0"})" },
        { "/api/auth/cn/anonymous", "{}" },
    };
    for (int i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].path, expected[i].first);
        // Comparing parsed documents keeps key order and whitespace from mattering.
        EXPECT_EQ(QJsonDocument::fromJson(requests[i].body), QJsonDocument::fromJson(expected[i].second));
        EXPECT_EQ(requests[i].header("Content-Type"), "application/json");
        EXPECT_FALSE(requests[i].hasHeader("X-Lexo-Mac-Install-ID"));
        EXPECT_FALSE(requests[i].hasHeader("X-Session-Id"));
        EXPECT_FALSE(requests[i].hasHeader("X-Lexo-Client-Platform"));
        // Index 2 is the verifySMS call given "anon-access"; the same call with nullopt at index 1
        // must send no Authorization header.
        EXPECT_EQ(requests[i].hasHeader("Authorization"), i == 2);
    }
    EXPECT_EQ(requests[4].body, "{}");
    EXPECT_EQ(requests[2].header("Authorization"), "Bearer anon-access");
}

TEST_F(CnOtpClientTest, AnswersThatDoNotDecodeNameTheirDataType)
{
    // The first body has no data at all; the second has data but lacks expiresIn.
    for (const QByteArray &body : { QByteArray(R"({"success":true})"),
             QByteArray(R"({"success":true,"data":{"accessToken":"a","refreshToken":"r"}})") }) {
        SCOPED_TRACE(body.toStdString());
        server.enqueue(CnOtpClientResponse::json(200, body));
        // Clearing on each pass makes the count of 1 below refer to this body alone.
        log.clear();
        const NetworkError error = failure(client.refreshToken("r"));
        EXPECT_EQ(error.kind(), NetworkError::Kind::decodingFailed);
        EXPECT_TRUE(error.detail().startsWith("CnTokenPairResponse: ")) << error.detail().toStdString();
        EXPECT_EQ(log.count("CN otp decode failed · path=/api/auth/cn/token/refresh · ", "lexo.auth"), 1);
    }
    server.enqueue(CnOtpClientResponse::json(200, R"({"success":true,"data":{}})"));
    const auto sent = test::errorOf<NetworkError>([&] { test::await(client.sendSMS("138")); });
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->detail().startsWith("Sent: "));
}

TEST_F(CnOtpClientTest, StatusesAndTransportFailuresBecomeNetworkErrors)
{
    server.enqueue(CnOtpClientResponse::json(401, R"({"error":"expired"})"));
    NetworkError rejected = failure(client.refreshToken("r"));
    EXPECT_EQ(rejected.kind(), NetworkError::Kind::httpStatus);
    EXPECT_EQ(rejected.status(), 401);
    EXPECT_EQ(rejected.body(), QString(R"({"error":"expired"})"));

    // The byte 0xff cannot occur in UTF-8, so the body is reported as absent while the status is
    // kept.
    server.enqueue(CnOtpClientResponse::text(500, QByteArray("\xff\xfe bad", 6)));
    NetworkError notText = failure(client.signInAnonymously());
    EXPECT_EQ(notText.status(), 500);
    EXPECT_EQ(notText.body(), std::nullopt);

    CnOtpClientResponse cut = CnOtpClientResponse::json(200, kPair);
    // The connection drops after 5 body bytes, so a 200 status has been sent but the JSON is
    // incomplete. That must count neither as an HTTP status error nor as a decoding failure.
    cut.dropAfterBodyBytes = 5;
    server.enqueue(cut);
    const NetworkError lost = failure(client.signInAnonymously());
    EXPECT_NE(lost.kind(), NetworkError::Kind::httpStatus);
    EXPECT_NE(lost.kind(), NetworkError::Kind::decodingFailed);
    EXPECT_FALSE(log.allText().contains("r-1"));
}

} // namespace
} // namespace lexo
