/*
 * Times two ways of reading the same JSON bytes: a bare parse into a QJsonDocument, and a decode
 * into an envelope holding a list of typed word records. One synthetic answer is built in memory
 * and shared by both benchmarks, so the gap between their times is the cost of the typed decoding
 * and not of different input. Both fetch the bytes before their timed loop, which keeps building
 * them out of the measurement.
 */
#include "domain/json/ApiEnvelope.h"
#include "domain/json/JsonCoding.h"
#include "domain/library/LibraryWordResponse.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

// A words answer as the backend sends it: 10,000 words, most with senses, tags, tokens and details.
QByteArray wordsEnvelope()
{
    QJsonArray words;
    for (int i = 0; i < 10'000; ++i) {
        const QString n = QString::number(i);
        // The index varies the shapes: word 0 is a PHRASE with details ready and its pronunciation
        // as a plain string, word 1 a WORD without them and with one pronunciation per accent.
        // Every third word, 3,334 in all, takes the string form, so the decoder meets both.
        QJsonObject word {
            { "id", QString(u"unit-" % n) },
            { "content", QString(u"word" % n) },
            { "contentType", i % 10 == 0 ? "PHRASE" : "WORD" },
            { "primaryTranslation", QString(u"翻译" % n) },
            { "detailReady", i % 2 == 0 },
            { "userId", "user-1" },
            { "createdAt", "2024-05-01T08:00:00.000Z" },
            { "updatedAt", "2024-05-02T08:00:00.000Z" },
            { "frequency", "LONGMAN_S2" },
            { "meanings",
                QJsonArray { QJsonObject { { "partOfSpeech", "v." }, { "translation", "跑" }, { "orderIndex", 0 } },
                    QJsonObject { { "partOfSpeech", "n." }, { "translation", "跑步" }, { "orderIndex", 1 } } } },
            { "pronunciation",
                i % 3 == 0 ? QJsonValue("/rʌn/")
                           : QJsonValue(QJsonObject { { "en-US", "/rʌn/" }, { "en-GB", "/rʌn/" } }) },
            { "tags",
                QJsonArray { QJsonObject { { "listKey", "cet4" }, { "kind", "membership" },
                                 { "displayName", QJsonObject { { "en", "CET-4" }, { "zh", "四级" } } } },
                    QJsonObject { { "listKey", "oxford" }, { "kind", "band" }, { "bands", QJsonArray { "A1" } },
                        { "defaultRank", 3 } } } },
            { "stressTokens", QJsonArray { QJsonObject { { "word", "run" }, { "stressed", true } } } },
            { "example_sentence", "I run every morning." },
            { "example_sentence_translation", "我每天早上跑步。" },
            { "collocations", QJsonArray { "run fast", "run away" } },
            { "synonyms", QJsonArray { "sprint", "jog" } },
        };
        words.append(word);
    }
    return QJsonDocument(QJsonObject { { "success", true }, { "data", words } }).toJson(QJsonDocument::Compact);
}

// Built on the first call and kept until the program ends, so the returned reference stays valid
// and later calls cost next to nothing.
const QByteArray &fixture()
{
    static const QByteArray bytes = wordsEnvelope();
    return bytes;
}

void BM_WordsBareParse(benchmark::State &state)
{
    const QByteArray &bytes = fixture();
    // The temporary document is destroyed within each pass, so freeing it is timed too.
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}
BENCHMARK(BM_WordsBareParse)->Unit(benchmark::kMillisecond);

// Parse plus strict decoding into records: must stay within 3x the bare parse.
void BM_WordsTypedDecode(benchmark::State &state)
{
    const QByteArray &bytes = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(lexo::fromJsonData<lexo::ApiEnvelope<QList<lexo::LibraryWordResponse>>>(bytes));
    // The total over all iterations, from which the library derives bytes per second.
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}
BENCHMARK(BM_WordsTypedDecode)->Unit(benchmark::kMillisecond);

} // namespace
