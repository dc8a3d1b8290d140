#pragma once

#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "bench/BenchPercentile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lexo {

// What the screen benchmarks share: milliseconds since a timer started, running the event loop
// until a condition holds, and the first visible item of a name below a root.
inline double benchMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The processor time used by all of this process's threads, in milliseconds, to the nanosecond: on
// a busy machine the wall clock also counts time spent waiting for a core, this does not.
inline double benchProcessCpuMs()
{
    timespec used {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
}

inline void benchUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline QQuickItem *benchFindVisible(QQuickItem *root, const QString &objectName)
{
    QList<QQuickItem *> pending { root };
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->objectName() == objectName && item->isVisible())
            return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

// A scene of `qml` (a root item) shown in a window of its own engine (900 × 700 unless given) for as
// long as it lives; the window is exposed and its first frame drawn before the constructor returns.
struct BenchWindow {
    QQmlEngine engine;
    std::unique_ptr<QObject> object;
    QQuickItem *root = nullptr;
    QQuickWindow window;

    BenchWindow(const QByteArray &qml, const QVariantMap &properties, QSize size = QSize(900, 700))
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        LexoIcon::installProvider(engine);
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/bench/Scene.qml")));
        object.reset(component.createWithInitialProperties(properties));
        root = qobject_cast<QQuickItem *>(object.get());
        if (!root)
            qFatal("a bench scene did not load: %s", qPrintable(component.errorString()));
        window.resize(size);
        root->setParentItem(window.contentItem());
        window.show();
        // Until the window is exposed, grabWindow renders offscreen: a new graphics context and
        // every shader compiled again for each grab, which no frame of a shown window costs.
        benchUntil([this] { return window.isExposed(); });
        (void)window.grabWindow();
    }
    ~BenchWindow() { root->setParentItem(nullptr); }
    BenchWindow(const BenchWindow &) = delete;
    BenchWindow &operator=(const BenchWindow &) = delete;
};

// What a streaming screen bench records for each delta: the time from pushing it to the grown text
// laid out, and to the frame drawn.
struct BenchStreamRun {
    std::vector<double> laidOut;
    std::vector<double> frames;
};

// The runs over an empty screen and over a full one, gathered across a bench's iterations and
// reported as medians, 95th percentiles and the full-to-empty ratios.
struct BenchStreamComparison {
    BenchStreamRun empty;
    BenchStreamRun full;

    void add(const BenchStreamRun &emptyRun, const BenchStreamRun &fullRun)
    {
        const auto append = [](std::vector<double> &to, const std::vector<double> &from) {
            to.insert(to.end(), from.begin(), from.end());
        };
        append(empty.laidOut, emptyRun.laidOut);
        append(empty.frames, emptyRun.frames);
        append(full.laidOut, fullRun.laidOut);
        append(full.frames, fullRun.frames);
    }

    // `fullCount` names the full screen's counters ("laid_out_200_ms").
    void report(benchmark::State &state, int fullCount) const
    {
        const std::string full = std::to_string(fullCount);
        const double emptyLaidOut = benchPercentile(empty.laidOut, 0.5);
        const double fullLaidOut = benchPercentile(this->full.laidOut, 0.5);
        const double emptyFrame = benchPercentile(empty.frames, 0.5);
        const double fullFrame = benchPercentile(this->full.frames, 0.5);
        state.counters["laid_out_0_ms"] = emptyLaidOut;
        state.counters["laid_out_" + full + "_ms"] = fullLaidOut;
        state.counters["laid_out_ratio"] = fullLaidOut / std::max(emptyLaidOut, 1e-6);
        state.counters["frame_0_p50_ms"] = emptyFrame;
        state.counters["frame_0_p95_ms"] = benchPercentile(empty.frames, 0.95);
        state.counters["frame_" + full + "_p50_ms"] = fullFrame;
        state.counters["frame_" + full + "_p95_ms"] = benchPercentile(this->full.frames, 0.95);
        state.counters["frame_ratio"] = fullFrame / std::max(emptyFrame, 1e-6);
    }
};

} // namespace lexo
