#include "LexoServices/streams/NDJSONLineDecoder.h"

#include "domain/capture/PreviewStreamEvent.h"
#include "domain/errors/SyncError.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(NDJSONLineDecoder, DecodesTheTrimmedLine)
{
    EXPECT_EQ(NDJSONLineDecoder::decode<PreviewStreamEvent>(QStringLiteral(" \t{\"type\":\"done\"}\u2028\r\n")),
        PreviewStreamEvent::done());
}

TEST(NDJSONLineDecoder, FailuresCarryTheLineAndOnlyJsonFailuresAreLogged)
{
    struct Case {
        const char *name;
        QString line;
        QString carried;
        int logged;
    };
    const Case cases[] = {
        { "blank", QStringLiteral(" \t \u00A0"), QStringLiteral(" \t \u00A0"), 0 },
        { "not text", QStringLiteral(" {\"type\":\"done\"") + QChar(0xD800) + u'}',
            QStringLiteral(" {\"type\":\"done\"") + QChar(0xD800) + u'}', 0 },
        { "broken JSON", QStringLiteral("  {\"type\": "), QStringLiteral("{\"type\":"), 1 },
        { "unknown type", QStringLiteral("{\"type\":\"partial\"}  "), QStringLiteral("{\"type\":\"partial\"}"), 1 },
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
        EXPECT_EQ(log.count(QStringLiteral("NDJSON decode failed · type=PreviewStreamEvent · error="),
                      QStringLiteral("lexo.sync")),
            c.logged);
    }
    test::LogCapture log;
    EXPECT_THROW((void)NDJSONLineDecoder::decode<PreviewStreamEvent>(QStringLiteral("{\"type\":\"Done\"}")), SyncError);
    EXPECT_TRUE(log.contains(QStringLiteral("error=Unknown preview stream event type: Done")));
}

} // namespace
} // namespace lexo
