/*
 * Checks how one NDJSON line becomes a PreviewStreamEvent and what a bad line leaves behind. Each
 * bad line goes through both entry points of the decoder: decode throws a SyncError, while read
 * returns a variant holding a Rejection. Both must carry the same text.
 */
#include "LexoServices/streams/NDJSONLineDecoder.h"

#include "domain/capture/PreviewStreamEvent.h"
#include "domain/errors/SyncError.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(NDJSONLineDecoder, DecodesTheTrimmedLine)
{
    // U+2028 is the Unicode line separator, so trimming has to reach past ASCII blanks and the CR
    // LF.
    EXPECT_EQ(NDJSONLineDecoder::decode<PreviewStreamEvent>(QStringLiteral(" \t{\"type\":\"done\"}\u2028\r\n")),
        PreviewStreamEvent::done());
}

// The stream that reads a line writes the one log line of a bad line: the decoder only says why.
TEST(NDJSONLineDecoder, FailuresCarryTheLineAndSayWhyWithoutALogLine)
{
    struct Case {
        const char *name;
        QString line;
        // The blank line and the one that is not valid text come back untouched, outer spaces
        // included. The others come back trimmed: two spaces, `{"type":` and a space are carried
        // as `{"type":` alone.
        QString carried;
        // Left empty where the wording is not pinned; the check then asks only for some reason.
        QString reason;
    };
    const Case cases[] = {
        { "blank", QStringLiteral(" \t \u00A0"), QStringLiteral(" \t \u00A0"), QStringLiteral("blank line") },
        { "not text", QStringLiteral(" {\"type\":\"done\"") + QChar(0xD800) + u'}',
            QStringLiteral(" {\"type\":\"done\"") + QChar(0xD800) + u'}', QStringLiteral("not valid text") },
        { "broken JSON", QStringLiteral("  {\"type\": "), QStringLiteral("{\"type\":"), {} },
        { "partial without its fields", QStringLiteral("{\"type\":\"partial\"}  "),
            QStringLiteral("{\"type\":\"partial\"}"), {} },
        { "unknown type", QStringLiteral("{\"type\":\"Done\"}"), QStringLiteral("{\"type\":\"Done\"}"),
            QStringLiteral("Unknown preview stream event type: Done (at type)") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        try {
            (void)NDJSONLineDecoder::decode<PreviewStreamEvent>(c.line);
            ADD_FAILURE() << "decoded";
        } catch (const SyncError &error) {
            EXPECT_EQ(error.kind(), SyncError::Kind::ndjsonMalformed);
            EXPECT_EQ(error.line(), c.carried);
        }
        const auto read = NDJSONLineDecoder::read<PreviewStreamEvent>(c.line);
        const auto *rejection = std::get_if<NDJSONLineDecoder::Rejection>(&read);
        // get_if gives null if the line decoded after all, so the test must stop before the
        // pointer is used.
        ASSERT_NE(rejection, nullptr);
        EXPECT_EQ(rejection->line, c.carried);
        if (c.reason.isEmpty()) {
            EXPECT_FALSE(rejection->reason.isEmpty());
        } else {
            EXPECT_EQ(rejection->reason, c.reason);
        }
        EXPECT_TRUE(log.entries().isEmpty());
    }
}

} // namespace
} // namespace lexo
