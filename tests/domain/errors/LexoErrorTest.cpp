/*
 * Pins what the error families tell the user and the log, then follows errors as they are cloned,
 * raised, awaited, caught and converted. A table of factories feeds one loop that compares texts,
 * retry flag, recovery action and diagnostics through the LexoError base. Later tests check that
 * the concrete type and payload survive raise() and a coroutine, and that foreign exceptions are
 * turned into a LexoError through a fallback. The rest covers preview shortening, the reason text
 * of stream errors, and the numbering and durations of feedback levels.
 */
#include "domain/errors/AuthError.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/DomainError.h"
#include "domain/errors/FeedbackLevel.h"
#include "domain/errors/NetworkError.h"
#include "domain/errors/PersistenceError.h"
#include "domain/errors/StreamErrorMapper.h"
#include "domain/errors/SyncError.h"

#include "support/Await.h"

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace lexo {
namespace {

using Diagnostics = QMap<QString, QString>;
using Make = std::function<std::unique_ptr<LexoError>()>;

// Hides the concrete family so that different errors fit in one table. The lambda keeps its own
// copy of the error, and a call hands out a new clone owned by the caller, so one row can be used
// repeatedly without sharing state.
template <typename E> Make make(E error)
{
    return [error] { return error.clone(); };
}

struct ErrorCase {
    const char *name;
    Make error;
    QString code;
    QString userMessage;
    // Empty where the error offers no advice, as for the two cancelled rows and notFound.
    QString hint;
    // Independent of recoveryAction, so neither can be derived from the other: appleFailed is not
    // retryable yet suggests retry, while anonFailed is retryable and suggests checkNetwork.
    bool isRetryable;
    RecoveryAction recoveryAction;
    // Compared as a whole map, so an extra key fails a row just as a missing one does. Absent
    // values have different forms: a timeout without a URL reports "-", an HTTP error without a
    // body reports an empty preview. cooldown42 shows its 42 in userMessage and leaves this map
    // empty.
    Diagnostics diagnostics;
};

// Appends whole strings rather than single QChars, so a unit may be a character made of several
// UTF-16 units. A count of zero or less gives an empty string.
QString repeated(const QString &unit, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

// Constructed before the tests run, and first read when a test calls errorCases(), so the table
// never copies it uninitialised.
const QString kContact = QStringLiteral("请稍后重试，若持续出现请联系开发者");

const std::vector<ErrorCase> &errorCases()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The HTTP rows sit on the edges of the status ranges: 500 and 599 share the retryable
    // server text, 404 and 499 the non-retryable request text, 429 is singled out from the 4xx
    // range as retryable, and 302 and 600 fall to the general text. A body that is omitted or
    // passed as QString() must still produce the body_preview key.
    static const std::vector<ErrorCase> cases = {
        { "http429NoBody", make(NetworkError::httpStatus(429)), "network.http_429", "请求过于频繁", "稍等几秒后再试",
            true, RecoveryAction::retry, { { "status", "429" }, { "body_preview", "" } } },
        { "http599", make(NetworkError::httpStatus(599, QStringLiteral("oops"))), "network.http_599", "服务暂时不可用",
            "稍等片刻后重试", true, RecoveryAction::retry, { { "status", "599" }, { "body_preview", "oops" } } },
        { "http500", make(NetworkError::httpStatus(500)), "network.http_500", "服务暂时不可用", "稍等片刻后重试", true,
            RecoveryAction::retry, { { "status", "500" }, { "body_preview", "" } } },
        { "http600", make(NetworkError::httpStatus(600)), "network.http_600", "请求失败", "请稍后重试", false,
            RecoveryAction::none, { { "status", "600" }, { "body_preview", "" } } },
        { "http404", make(NetworkError::httpStatus(404, QString())), "network.http_404", "请求未被接受",
            "请检查输入或稍后再试", false, RecoveryAction::none, { { "status", "404" }, { "body_preview", "" } } },
        { "http499", make(NetworkError::httpStatus(499)), "network.http_499", "请求未被接受", "请检查输入或稍后再试",
            false, RecoveryAction::none, { { "status", "499" }, { "body_preview", "" } } },
        { "http302", make(NetworkError::httpStatus(302)), "network.http_302", "请求失败", "请稍后重试", false,
            RecoveryAction::none, { { "status", "302" }, { "body_preview", "" } } },
        { "timeoutNoUrl", make(NetworkError::timeout()), "network.timeout", "请求超时", "检查网络后重试", true,
            RecoveryAction::retry, { { "url", "-" } } },
        { "timeoutUrl", make(NetworkError::timeout(QStringLiteral("https://x/y"))), "network.timeout", "请求超时",
            "检查网络后重试", true, RecoveryAction::retry, { { "url", "https://x/y" } } },
        { "invalidURL", make(NetworkError::invalidURL(QStringLiteral("::bad"))), "network.invalid_url", "请求地址异常",
            kContact, false, RecoveryAction::none, { { "raw_url", "::bad" } } },
        { "decoding", make(NetworkError::decodingFailed(QStringLiteral("d"))), "network.decoding", "数据格式异常",
            kContact, false, RecoveryAction::none, { { "detail", "d" } } },
        { "netUnknown", make(NetworkError::unknown(QStringLiteral("u"))), "network.unknown", "网络异常", "请稍后重试",
            true, RecoveryAction::retry, { { "detail", "u" } } },
        { "noConnection", make(NetworkError::noConnection()), "network.no_connection", "网络未连接", "检查网络后重试",
            true, RecoveryAction::checkNetwork, {} },
        { "invalidResponse", make(NetworkError::invalidResponse()), "network.invalid_response", "服务器返回异常",
            kContact, false, RecoveryAction::none, {} },
        { "cancelled", make(NetworkError::cancelled()), "network.cancelled", "请求已取消", "", false,
            RecoveryAction::none, {} },

        { "appleFailed", make(AuthError::appleSignInFailed(QStringLiteral("a"))), "auth.apple_failed", "Apple 登录失败",
            "请重试或换其他方式登录", false, RecoveryAction::retry, { { "detail", "a" } } },
        { "googleFailed", make(AuthError::googleSignInFailed(QStringLiteral("g"))), "auth.google_failed",
            "Google 登录失败", "请重试或换其他方式登录", false, RecoveryAction::retry, { { "detail", "g" } } },
        { "anonFailed", make(AuthError::anonymousAuthFailed(QStringLiteral("n"))), "auth.anon_failed",
            "无法启动匿名访问", "请检查网络后重试", true, RecoveryAction::checkNetwork, { { "detail", "n" } } },
        { "otpVerifyFailed", make(AuthError::otpVerifyFailed(QStringLiteral("v"))), "auth.otp_verify_failed",
            "验证码错误", "请重新输入验证码", false, RecoveryAction::retry, { { "detail", "v" } } },
        { "cooldown42", make(AuthError::otpCooldownActive(42)), "auth.otp_cooldown", "请 42 秒后再试",
            "60 秒内只能发送一次", false, RecoveryAction::none, {} },
        { "authUnknown", make(AuthError::unknown(QStringLiteral("x"))), "auth.unknown", "登录异常",
            "请重试，若持续出现请联系开发者", true, RecoveryAction::retry, { { "detail", "x" } } },
        { "tokenExpired", make(AuthError::tokenExpired()), "auth.token_expired", "登录已过期", "请重新登录", false,
            RecoveryAction::signInAgain, {} },
        { "appleCancelled", make(AuthError::appleSignInCancelled()), "auth.apple_cancelled", "已取消 Apple 登录", "",
            false, RecoveryAction::none, {} },
        { "credentialInUse", make(AuthError::credentialAlreadyInUse()), "auth.credential_in_use",
            "这个 Apple ID 已经登录过", "请用此 Apple ID 直接登录", false, RecoveryAction::signInAgain, {} },
        { "keychain", make(AuthError::keychainUnavailable()), "auth.keychain_unavailable", "无法存储登录凭证",
            "请检查系统钥匙串权限", false, RecoveryAction::contactSupport, {} },
        { "otpRateLimited", make(AuthError::otpRateLimited()), "auth.otp_rate_limited", "尝试次数过多 · 30 分钟后再试",
            "请稍后再试或换其他方式登录", false, RecoveryAction::contactSupport, {} },
        { "sessionUnavailable", make(AuthError::sessionUnavailable()), "auth.session_unavailable", "暂时无法连接",
            "检查网络后重试即可 · 不需要登录", true, RecoveryAction::checkNetwork, {} },

        { "sseProtocol", make(SyncError::sseProtocolViolation(QStringLiteral("p"))), "sync.sse_protocol",
            "同步协议异常", kContact, false, RecoveryAction::none, { { "detail", "p" } } },
        { "streamAborted", make(SyncError::streamAborted(QStringLiteral("r"))), "sync.stream_aborted", "流被中断",
            "请重新发起", true, RecoveryAction::retry, { { "detail", "r" } } },
        { "sseLost", make(SyncError::sseConnectionLost()), "sync.sse_lost", "实时同步已断开",
            "应用会自动重连，不影响主功能", true, RecoveryAction::retry, {} },
        { "backlog", make(SyncError::eventBacklog()), "sync.backlog", "同步堆积", "应用会自动重连，不影响主功能", true,
            RecoveryAction::retry, {} },

        { "containerInit", make(PersistenceError::modelContainerInitFailed(QStringLiteral("c"))),
            "persistence.container_init", "本地数据存储异常", "请清除本地缓存重试，或联系开发者", false,
            RecoveryAction::clearCacheAndRetry, { { "detail", "c" } } },
        { "migration",
            make(PersistenceError::migrationFailed(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("m"))),
            "persistence.migration", "数据迁移失败", "请联系开发者", false, RecoveryAction::contactSupport,
            { { "from", "1" }, { "to", "2" }, { "detail", "m" } } },
        { "write", make(PersistenceError::writeFailed(QStringLiteral("w"))), "persistence.write", "保存失败",
            "请重试，若持续出现请联系开发者", true, RecoveryAction::retry, { { "detail", "w" } } },
        { "schema", make(PersistenceError::schemaMismatch(QStringLiteral("s"))), "persistence.schema_mismatch",
            "本地数据版本不匹配", "请更新到最新版本", false, RecoveryAction::contactSupport, { { "detail", "s" } } },
        { "corrupt", make(PersistenceError::storeCorrupted()), "persistence.corrupt", "本地数据存储异常",
            "请清除本地缓存重试，或联系开发者", false, RecoveryAction::clearCacheAndRetry, {} },

        { "invalidInput", make(DomainError::invalidInput(QStringLiteral("word"), QStringLiteral("太长了"))),
            "domain.invalid_input", "太长了", "请检查输入", false, RecoveryAction::none,
            { { "field", "word" }, { "reason", "太长了" } } },
        { "notFound", make(DomainError::notFound(QStringLiteral("group"), QStringLiteral("g1"))), "domain.not_found",
            "未找到对应内容", "", false, RecoveryAction::none, { { "entity", "group" }, { "id", "g1" } } },
        { "duplicate", make(DomainError::duplicateEntity(QStringLiteral("word"), QStringLiteral("w1"))),
            "domain.duplicate", "已经存在", "", false, RecoveryAction::none, { { "entity", "word" }, { "id", "w1" } } },
        { "businessRule", make(DomainError::businessRule(QStringLiteral("LIBRARY_FULL"), QStringLiteral("词库已满"))),
            "domain.business_rule", "词库已满", "", false, RecoveryAction::none,
            { { "rule", "LIBRARY_FULL" }, { "message", "词库已满" } } },
        { "domainUnknown", make(DomainError::unknown(QStringLiteral("q"))), "domain.unknown", "操作异常", "请稍后重试",
            true, RecoveryAction::retry, { { "detail", "q" } } },
        { "aiConsent", make(DomainError::aiConsentRequired()), "domain.ai_consent_required",
            "尚未开启 AI 数据使用，翻译与发音功能不可用", "到 设置 → AI 数据使用 开启后重试", false,
            RecoveryAction::none, {} },
    };
    return cases;
}

// The checks are EXPECTs rather than ASSERTs, so a wrong field in one row does not hide the
// remaining fields or rows.
TEST(LexoError, CasesGiveTheirTexts)
{
    for (const ErrorCase &c : errorCases()) {
        // Every row fails at the same source lines, so the row name in the trace is what tells
        // them apart.
        SCOPED_TRACE(c.name);
        const std::unique_ptr<LexoError> e = c.error();
        EXPECT_EQ(e->code(), c.code);
        EXPECT_EQ(e->userMessage(), c.userMessage);
        EXPECT_EQ(e->hint(), c.hint);
        EXPECT_EQ(e->isRetryable(), c.isRetryable);
        EXPECT_EQ(e->recoveryAction(), c.recoveryAction);
        EXPECT_EQ(e->diagnostics(), c.diagnostics);
        // what() carries the stable code, not the translated message. The temporary byte array
        // lives until the comparison is done, so its pointer is still valid there.
        EXPECT_STREQ(e->what(), c.code.toUtf8().constData());
    }
}

// A throw expression uses the static type of its operand, so throwing through a base reference
// would lose the family. This checks that raise(), called on a LexoError pointer, throws the
// concrete type with its fields intact.
TEST(LexoError, RaisedCloneIsCaughtAsItsFamilyWithItsPayload)
{
    // The original error is a temporary that is gone after this statement, so the clone must own
    // its status and body.
    const std::unique_ptr<LexoError> stored = NetworkError::httpStatus(503, QStringLiteral("down")).clone();
    try {
        stored->raise();
    } catch (const LexoError &e) {
        // The pointer form of the cast gives null on a mismatch, which lets the assertion stop the
        // test before n is dereferenced.
        const auto *n = dynamic_cast<const NetworkError *>(&e);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->kind(), NetworkError::Kind::httpStatus);
        EXPECT_EQ(n->status(), 503);
        EXPECT_EQ(n->body(), QStringLiteral("down"));
        // Leaving here is the success path; control gets past the try block only when raise()
        // returns normally.
        return;
    }
    FAIL() << "raise() did not throw";
}

// Checks that an exception thrown inside a coroutine reaches the waiting caller unsliced, so
// handlers for either LexoError or AuthError match it.
TEST(LexoError, TravelsThroughATaskAsItsConcreteType)
{
    // Captures nothing, so the suspended coroutine does not depend on state held in the closure
    // object.
    auto failing = []() -> QCoro::Task<int> {
        QTimer timer;
        // The timer has to be running before it is awaited, because awaiting an inactive one does
        // not suspend. With a zero interval the coroutine suspends, and the throw below happens
        // after the event loop has resumed it rather than during the initial call.
        timer.start(0);
        co_await timer;
        throw AuthError::tokenExpired();
    };
    // Two checks in one: the inner handler catches by base class and inspects the kind, then the
    // outer macro confirms the type that leaves the block.
    EXPECT_THROW(
        {
            try {
                test::await(failing());
            } catch (const LexoError &e) {
                // A reference cast throws std::bad_cast on a mismatch, which EXPECT_THROW then
                // reports as the wrong exception type.
                EXPECT_EQ(dynamic_cast<const AuthError &>(e).kind(), AuthError::Kind::tokenExpired);
                // A bare throw passes on the same exception object; throwing e instead would use
                // its static type, LexoError.
                throw;
            }
        },
        AuthError);
}

// The limit of 200 counts characters as a reader sees them, not UTF-16 units, so a cut must not
// split a surrogate pair, a combining sequence or a joined emoji.
TEST(LexoError, PreviewKeepsTwoHundredWholeCharacters)
{
    const QString combining = QStringLiteral("e\u0301"); // e + combining acute: one character
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one emoji, 8 units
    // Worked sizes: 250 combining pairs are 500 units and shrink to 200 pairs, or 400 units. 199
    // letters plus one family emoji are 200 characters but 207 units, so the first emoji is kept
    // whole and the second dropped. 201 surrogate pairs lose exactly one pair, leaving 400 units.
    // Text at or below the limit comes back unchanged.
    struct Row {
        const char *name;
        QString body;
        QString preview;
    } rows[] = {
        { "250 plain", repeated(QStringLiteral("a"), 250), repeated(QStringLiteral("a"), 200) },
        { "exactly 200", repeated(QStringLiteral("b"), 200), repeated(QStringLiteral("b"), 200) },
        { "short", QStringLiteral("短"), QStringLiteral("短") },
        { "combining marks", repeated(combining, 250), repeated(combining, 200) },
        { "emoji after 199 letters", repeated(QStringLiteral("c"), 199) + family + family,
            repeated(QStringLiteral("c"), 199) + family },
        { "surrogate pairs", repeated(QStringLiteral("\U0001F600"), 201), repeated(QStringLiteral("\U0001F600"), 200) },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Both factories are run on the same row because the HTTP body and the malformed line must
        // be shortened by the same rule, though under different keys.
        EXPECT_EQ(NetworkError::httpStatus(400, r.body).diagnostics().value(QStringLiteral("body_preview")), r.preview);
        EXPECT_EQ(SyncError::ndjsonMalformed(r.body).diagnostics().value(QStringLiteral("line_preview")), r.preview);
    }
    // The payload itself is kept whole.
    EXPECT_EQ(SyncError::ndjsonMalformed(repeated(QStringLiteral("a"), 250)).line().size(), 250);
}

TEST(CaughtError, KeepsALexoErrorAndMapsAForeignFailureThroughTheFallback)
{
    // Throws its argument by its exact type and converts it inside the handler, where
    // std::current_exception() refers to that exception. The second argument is a factory that
    // caughtError() uses for failures that are not a LexoError, passing it the reason text.
    const auto caught = [](auto thrown) {
        try {
            throw thrown;
        } catch (...) {
            return caughtError(std::current_exception(), &SyncError::streamAborted);
        }
    };
    const std::unique_ptr<LexoError> network = caught(NetworkError::cancelled());
    // The fallback must not be applied here: an error that is already a LexoError keeps its own
    // family instead of becoming a SyncError.
    ASSERT_NE(dynamic_cast<const NetworkError *>(network.get()), nullptr);
    EXPECT_TRUE(isCancellation(*network));
    // Same family as the cancelled error above but another kind, so the family alone does not
    // decide what counts as a cancellation.
    EXPECT_FALSE(isCancellation(*caught(NetworkError::httpStatus(503))));

    const std::unique_ptr<LexoError> foreign = caught(std::runtime_error("disk gone"));
    const auto *aborted = dynamic_cast<const SyncError *>(foreign.get());
    ASSERT_NE(aborted, nullptr);
    EXPECT_EQ(aborted->kind(), SyncError::Kind::streamAborted);
    // For a std::exception the text of what() becomes the reason given to the fallback.
    EXPECT_EQ(aborted->reason(), QStringLiteral("disk gone"));
    EXPECT_FALSE(isCancellation(*foreign));

    // An int can be thrown but has no what(), so the reason falls back to a fixed text.
    const std::unique_ptr<LexoError> odd = caught(42);
    ASSERT_NE(dynamic_cast<const SyncError *>(odd.get()), nullptr);
    // The static cast relies on the dynamic_cast asserted just above.
    EXPECT_EQ(static_cast<const SyncError &>(*odd).reason(), QStringLiteral("unknown failure"));
}

TEST(StreamErrorMapper, BuildsTheReasonFromCodeAndMessage)
{
    struct Row {
        // Absent and empty are different: nullopt leaves the brackets out, while a present but
        // empty code still prints them, giving "[] boom". An empty message likewise keeps the
        // space after the brackets, as in "[X] ".
        std::optional<QString> code;
        QString message;
        QString reason;
    } rows[] = {
        { std::nullopt, QStringLiteral("模型超时"), QStringLiteral("模型超时") },
        { QString(), QStringLiteral("boom"), QStringLiteral("[] boom") },
        { QStringLiteral("UPSTREAM_TIMEOUT"), QStringLiteral("模型超时"),
            QStringLiteral("[UPSTREAM_TIMEOUT] 模型超时") },
        { QStringLiteral("X"), QString(), QStringLiteral("[X] ") },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.reason.toStdString());
        // The message is passed first and the code second, the reverse of their order in the
        // reason. Whatever the code says, the result is a retryable streamAborted error.
        const SyncError e = StreamErrorMapper::map(r.message, r.code);
        EXPECT_EQ(e.kind(), SyncError::Kind::streamAborted);
        EXPECT_EQ(e.reason(), r.reason);
        EXPECT_EQ(e.code(), QStringLiteral("sync.stream_aborted"));
        EXPECT_TRUE(e.isRetryable());
    }
}

TEST(FeedbackLevel, RawValuesOrderAndDurations)
{
    using namespace std::chrono_literals;
    // 5 is one past the last valid raw value and -1 one before the first; both must give nullopt
    // rather than an enumerator outside the range.
    EXPECT_EQ(feedbackLevelFromRawValue(5), std::nullopt);
    EXPECT_EQ(feedbackLevelFromRawValue(-1), std::nullopt);
    const QList<FeedbackLevel> all = allFeedbackLevels();
    ASSERT_EQ(all.size(), 5);
    // Ties three things together: a level's position in the list, its raw value and the reverse
    // lookup. Reordering the list or renumbering the enum breaks one of them.
    for (int raw = 0; raw < all.size(); ++raw) {
        EXPECT_EQ(feedbackLevelFromRawValue(raw), all[raw]);
        EXPECT_EQ(rawValue(all[raw]), raw);
    }
    // The comparison operators rank the levels, with inline_ below toast and toast below banner.
    // The durations do not follow that rank, since inline_ stays 400 ms longer than toast.
    EXPECT_GT(FeedbackLevel::toast, FeedbackLevel::inline_);
    EXPECT_LT(FeedbackLevel::toast, FeedbackLevel::banner);
    EXPECT_EQ(autoDismissDuration(FeedbackLevel::inline_), 3200ms);
    EXPECT_EQ(autoDismissDuration(FeedbackLevel::toast), 2800ms);
    // nullopt means there is no automatic dismissal, which callers must keep apart from a duration
    // of zero.
    for (FeedbackLevel stays : { FeedbackLevel::silent, FeedbackLevel::banner, FeedbackLevel::dialog })
        EXPECT_EQ(autoDismissDuration(stays), std::nullopt);
}

} // namespace
} // namespace lexo
