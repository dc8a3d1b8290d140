/*
 * Checks, without any network, how ApiClient turns an HTTP status and an error body into a typed
 * error. parseErrorBody extracts code, message and field from the flat or nested JSON form,
 * mapStatus picks the error class from the status and the known codes, and uploadError does the
 * same for raw bytes after cutting them to 1024. A body that cannot be understood is not a failure
 * in itself; it ends as a NetworkError that keeps the raw text.
 */
#include "LexoServices/api/ApiClient.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/DomainError.h"
#include "domain/errors/NetworkError.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

// The message expected when a body has a code but no text. It must equal the client's default
// exactly.
const QString fallback = QStringLiteral("输入有误，请检查后重试");

TEST(ApiErrorMapping, ParsesFlatAndNestedErrorBodies)
{
    using Body = ApiClient::ErrorBody;
    struct Case {
        const char *body;
        Body expected;
    };
    // The nested code and message win over the top-level ones, value by value: code "B" without a
    // nested message still takes "top". A null meta counts as absent, but a meta.error that is not
    // an object, or a code that is not a string, makes the whole body unreadable and gives the
    // empty result.
    const Case cases[] = {
        { R"({"code":"INPUT_TOO_LONG","error":"太长了"})", { "INPUT_TOO_LONG", "太长了", std::nullopt } },
        { R"({"meta":{"error":{"code":"VALIDATION_ERROR","field":"word"}}})",
            { "VALIDATION_ERROR", fallback, "word" } },
        { R"({"code":"A","error":"top","meta":{"error":{"code":"B","message":"nested"}}})",
            { "B", "nested", std::nullopt } },
        { R"({"code":"A","error":"top","meta":{"error":{"code":"B"}}})", { "B", "top", std::nullopt } },
        { R"({"code":"A","meta":{"error":{"message":"nested","field":"f"}}})", { "A", "nested", "f" } },
        { R"({"code":"A","meta":null})", { "A", fallback, std::nullopt } },
        { R"({"error":"no code"})", {} },
        { R"({"code":42})", {} },
        { R"({"code":"A","meta":{"error":"flat"}})", {} },
        { R"(["code"])", {} },
        { "not json", {} },
        { "", {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApiClient::parseErrorBody(QString::fromUtf8(c.body)), c.expected) << c.body;
}

TEST(ApiErrorMapping, MapsStatusesAndKnownCodes)
{
    struct Case {
        int status;
        const char *body;
        QString code;
        QString first; // field / rule / status
        QString second; // reason / message / body
    };
    // The status is decided first: a 401 is an expired token and a 500 a server failure even with
    // a known code in the body. For 400, 409 and 422 a known code, matched with case, selects a
    // domain error; where no field is given, the code takes its place.
    const Case cases[] = {
        { 401, R"({"code":"INPUT_TOO_LONG"})", "auth.token_expired", {}, {} },
        { 400, R"({"code":"INPUT_TOO_LONG","error":"最多 500 字"})", "domain.invalid_input", "INPUT_TOO_LONG",
            "最多 500 字" },
        { 422, R"({"meta":{"error":{"code":"VALIDATION_ERROR","field":"word"}}})", "domain.invalid_input", "word",
            fallback },
        { 400, R"({"code":"INPUT_INVALID","error":"x"})", "domain.invalid_input", "INPUT_INVALID", "x" },
        { 400, R"({"code":"INVALID_JSON"})", "domain.invalid_input", "INVALID_JSON", fallback },
        { 409, R"({"code":"LIBRARY_FULL"})", "domain.business_rule", "LIBRARY_FULL", fallback },
        { 400, R"({"code":"SOMETHING_ELSE"})", "network.http_400", "400", R"({"code":"SOMETHING_ELSE"})" },
        { 400, R"({"code":"input_too_long"})", "network.http_400", "400", R"({"code":"input_too_long"})" },
        { 400, R"({"code":7})", "network.http_400", "400", R"({"code":7})" },
        { 400, "oops", "network.http_400", "400", "oops" },
        { 500, R"({"code":"LIBRARY_FULL"})", "network.http_500", "500", R"({"code":"LIBRARY_FULL"})" },
        { 429, "", "network.http_429", "429", "" },
    };
    for (const Case &c : cases) {
        const std::unique_ptr<LexoError> error = ApiClient::mapStatus(c.status, QString::fromUtf8(c.body));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), c.code) << c.body;
        // The AuthError from the 401 case matches neither branch, so its code is all that is
        // checked.
        if (const auto *domain = dynamic_cast<const DomainError *>(error.get())) {
            EXPECT_EQ(domain->field(), c.first) << c.body;
            EXPECT_EQ(domain->reason(), c.second) << c.body;
            EXPECT_EQ(domain->userMessage(), c.second) << c.body;
        } else if (const auto *network = dynamic_cast<const NetworkError *>(error.get())) {
            EXPECT_EQ(QString::number(network->status()), c.first);
            EXPECT_EQ(network->body(), c.second);
        }
    }
}

TEST(ApiErrorMapping, UploadErrorReadsOnlyTheFirst1024Bytes)
{
    // A known code whose body is cut at the limit no longer decodes.
    const QByteArray longBody = R"({"code":"INPUT_TOO_LONG","error":")" + QByteArray(2000, 'x') + R"("})";
    // The cut falls inside the run of x, leaving an unclosed JSON string, so the result is a plain
    // NetworkError despite the known code.
    const auto cut = ApiClient::uploadError(400, longBody);
    const auto *network = dynamic_cast<const NetworkError *>(cut.get());
    ASSERT_TRUE(network);
    EXPECT_EQ(network->body()->size(), 1024);

    // A Chinese message survives, except a character split by the cut.
    const QByteArray chinese = R"({"code":"INPUT_TOO_LONG","error":"中文提示"})";
    const auto kept = ApiClient::uploadError(400, chinese);
    EXPECT_EQ(kept->userMessage(), u"中文提示");
    // The character takes three bytes in UTF-8, so the input has 1026. Cutting at 1024 leaves just
    // its first byte, which decodes to the replacement character.
    const QByteArray split = QByteArray(1023, 'a') + "中";
    const auto splitMapped = ApiClient::uploadError(400, split);
    const auto *splitError = dynamic_cast<const NetworkError *>(splitMapped.get());
    ASSERT_TRUE(splitError);
    EXPECT_TRUE(splitError->body()->endsWith(QChar(0xFFFD)));
}

} // namespace
} // namespace lexo
