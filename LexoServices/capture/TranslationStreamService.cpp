/*
 * Turns a text into a stream of translation events. The text is normalised and checked before any
 * request is made, then the request is opened and awaited, and only after that is a breadcrumb
 * left and the line stream wrapped into events. A timing interval covers the whole span, from
 * before the request to the end of the stream.
 */
#include "LexoServices/capture/TranslationStreamService.h"

#include "LexoServices/api/ApiClient.h"
#include "LexoServices/streams/NDJSONEventStream.h"

#include "LexoPlatform/CrashReporter.h"
#include "LexoPlatform/LexoLog.h"
#include "domain/errors/DomainError.h"
#include "domain/text/TextNormalizer.h"

#include <QTextBoundaryFinder>

#include <memory>

namespace lexo {
namespace {

constexpr NDJSONEventStreamRules translationStreamServiceRules {
    u"Bad NDJSON line · skipping · %{private}s · type=%{public}s · length=%ld · error=%{public}s", 100, false
};

// Counts what a reader sees as characters, not UTF-16 units: an "e" followed by a combining accent
// is two units but counts as 1.
qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at position 0, so each step ends one cluster; an empty text gives -1 at
    // once and a count of 0.
    while (clusters.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

TranslationStreamService::TranslationStreamService(ApiClient &apiClient, CrashReporter &crashReporter)
    : m_apiClient(apiClient)
    , m_crashReporter(crashReporter)
{
}

QCoro::Task<QuickTranslateEventStream> TranslationStreamService::quickTranslate(QString query)
{
    const QString q = TextNormalizer::normalize(query);
    if (q.isEmpty())
        throw DomainError::invalidInput(QStringLiteral("query"), QStringLiteral("请输入要翻译的内容"));

    // Taken before the await so that the lines after it need no member of the service.
    CrashReporter &crashReporter = m_crashReporter;
    // Ends with the stream, or here when the stream never opens.
    auto interval = std::make_shared<SignpostInterval>("quickTranslate");
    const QList<QueryItem> items { { QStringLiteral("q"), q } };
    QCoro::Task<LineStream> opening
        = m_apiClient.streamLines(HTTPMethod::get, QStringLiteral("/api/vocabulary/quick-translate/stream"), items);
    LineStream lines = co_await openLineStream(std::move(opening));

    const QMap<QString, QString> data { { QStringLiteral("query_len"), QString::number(characterCount(q)) } };
    crashReporter.addBreadcrumb(
        QStringLiteral("translation"), QStringLiteral("quickTranslate started"), CrashReporter::Level::info, data);
    // The callback shares ownership of the interval, which keeps it alive after this coroutine has
    // finished.
    co_return NDJSONEventStream<QuickTranslateStreamEvent>::open(
        std::move(lines), translationStreamServiceRules, onStreamEnd([interval] { interval->end(); }));
}

} // namespace lexo
