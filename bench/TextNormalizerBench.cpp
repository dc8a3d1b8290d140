#include "bench/BenchRuns.h"
#include "domain/text/TextNormalizer.h"

#include <benchmark/benchmark.h>

namespace {

// Mixed Chinese and English with everything the normaliser touches: curly quotes, dashes, an
// ellipsis, invisible spaces and joiners, tabs and line breaks.
QString mixedText(qsizetype utf8Bytes)
{
    const QString fragment
        = QStringLiteral("我今天学习了 \u201Cserendipity\u201D 这个词\u2014它的意思是\u2018意外发现\u2019\u2026\n"
                         "  The quick\u200Bbrown fox\u200D jumps\tover the lazy dog \u2013 again.\u3000好的！\r\n");
    const qsizetype fragmentBytes = fragment.toUtf8().size();
    QString text;
    text.reserve(fragment.size() * (utf8Bytes / fragmentBytes + 1));
    for (qsizetype bytes = 0; bytes < utf8Bytes; bytes += fragmentBytes)
        text += fragment;
    return text;
}

void BM_TextNormalizerMixed(benchmark::State &state)
{
    const QString text = mixedText(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(lexo::TextNormalizer::normalize(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

// 100 KB and 1 MB of UTF-8: the time per byte must stay the same (linear in the length).
BENCHMARK(BM_TextNormalizerMixed)
    ->ArgsProduct(lexo::benchSizes({ 100 * 1024, 1024 * 1024 }))
    ->Unit(benchmark::kMillisecond);
