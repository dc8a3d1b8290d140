/*
 * Times one GET after another, each from sending to reading its small fixed JSON body; the server,
 * network manager and request are built once, before the timed loop.
 */
#include "support/LoopbackServer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <benchmark/benchmark.h>

// The floor every client benchmark stands on: one small JSON request through the loopback server.
static void BM_LoopbackRoundTrip(benchmark::State &state)
{
    lexo::test::LoopbackServer server;
    server.setFallback(lexo::test::LoopbackServer::Response::json(200, R"({"success":true,"data":{}})"));
    QNetworkAccessManager nam;
    const QNetworkRequest request(server.url(QStringLiteral("/ping")));
    for (auto _ : state) {
        QNetworkReply *reply = nam.get(request);
        QEventLoop loop;
        // A reply emits finished from the event loop, so connecting after get still catches it.
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        benchmark::DoNotOptimize(reply->readAll());
        reply->deleteLater();
    }
}
BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMicrosecond);
