#include "LexoDesignSystem/Ambient/RainBackdropBake.h"
#include "bench/BenchRuns.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The rain backdrop's bake at 1280 × 800 points, one pixel per point: gradient, 18 radial blobs,
// veil and three box-blur passes.
void BM_RainBackdropBake(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(lexo::renderRainBackdrop(QSizeF(1280, 800), 1.0));
}
BENCHMARK(BM_RainBackdropBake)->Unit(benchmark::kMillisecond)->Iterations(lexo::benchIterations(20));

// The yardstick: one plain fill of an image of the same size.
void BM_RainBackdropPlainFill(benchmark::State &state)
{
    for (auto _ : state) {
        QImage image(1280, 800, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(235, 232, 222));
        painter.end();
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_RainBackdropPlainFill)->Unit(benchmark::kMillisecond);

} // namespace
