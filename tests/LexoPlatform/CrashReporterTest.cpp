/*
 * Checks reportedFailure, which turns an exception pointer into a text for the log and passes the
 * failure to a CrashReporter only when it is one of the application's own errors. A recording
 * reporter keeps what it is given, and a table of failures compares the returned text with the
 * recorded code and hint.
 */
#include "LexoPlatform/CrashReporter.h"

#include "domain/errors/NetworkError.h"
#include "domain/errors/SyncError.h"

#include <QList>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace lexo {
namespace {

// Copies the code and hint out of each captured error, because the error arrives by reference, and
// drops breadcrumbs.
class RecordingReporter final : public CrashReporter {
public:
    struct Capture {
        QString code;
        std::optional<QString> hint;
    };
    QList<Capture> captures;

    void addBreadcrumb(const QString &, const QString &, Level, const QMap<QString, QString> &) override { }
    void capture(const LexoError &error, const std::optional<QString> &hint) override
    {
        captures.append({ error.code(), hint });
    }
};

TEST(CrashReporterTest, AFailureIsDescribedForTheLogAndReportedOnlyWhenItIsOurs)
{
    struct Case {
        const char *name;
        std::exception_ptr failure;
        std::optional<QString> hint;
        QString description;
        std::optional<QString> reportedCode;
    };
    // Description and reported code can differ: the sync error logs "sync.unknown · broken pipe"
    // but reports just "sync.unknown". The last two rows, a thrown int and a null pointer, offer
    // no message and share "unknown error".
    const Case cases[] = {
        { "ours with a hint", std::make_exception_ptr(NetworkError::httpStatus(503, QStringLiteral("down"))),
            QStringLiteral("capture-unsave"), QStringLiteral("network.http_503"), QStringLiteral("network.http_503") },
        { "ours without", std::make_exception_ptr(SyncError::unknown(QStringLiteral("broken pipe"))), std::nullopt,
            QStringLiteral("sync.unknown · broken pipe"), QStringLiteral("sync.unknown") },
        { "a standard exception", std::make_exception_ptr(std::runtime_error("socket reset")),
            QStringLiteral("chat-card-save"), QStringLiteral("socket reset"), std::nullopt },
        { "not an exception class", std::make_exception_ptr(42), QStringLiteral("chat-card-save"),
            QStringLiteral("unknown error"), std::nullopt },
        { "nothing thrown", std::exception_ptr(), std::nullopt, QStringLiteral("unknown error"), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new reporter for each case keeps the expected count at 0 or 1.
        RecordingReporter reporter;
        EXPECT_EQ(reportedFailure(c.failure, reporter, c.hint), c.description);
        // Stops the test on a mismatch, because first() below needs a non-empty list.
        ASSERT_EQ(reporter.captures.size(), c.reportedCode ? 1 : 0);
        if (c.reportedCode) {
            EXPECT_EQ(reporter.captures.first().code, *c.reportedCode);
            EXPECT_EQ(reporter.captures.first().hint, c.hint);
        }
    }
}

} // namespace
} // namespace lexo
