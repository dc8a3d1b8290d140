#pragma once

#include "support/SoundServer.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include <sys/resource.h>

namespace lexo {

// The processor time of this process's children that ended and were waited for, in milliseconds.
inline double benchChildrenCpuMs()
{
    rusage used {};
    getrusage(RUSAGE_CHILDREN, &used);
    return double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1e3
        + double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e3;
}

// The kind of sound server a sound benchmark starts, `paplay` beside it: `needed` where the benchmark
// needs one kind, else the machine's own (PulseAudio where it is installed, otherwise PipeWire's), or
// PipeWire's where LEXO_BENCH_SOUND_SERVER says "pipewire". None where that kind's programs are not
// all installed: a benchmark that needs the kind the machine lacks says so in its label and measures
// nothing, as a test that needs the other kind skips; with no server at all it fails.
inline std::optional<test::SoundServer::Kind> benchSoundServerKind(
    benchmark::State &state, std::optional<test::SoundServer::Kind> needed = std::nullopt)
{
    const test::SoundServer::Kind kind = needed.value_or(qgetenv("LEXO_BENCH_SOUND_SERVER") == "pipewire"
            ? test::SoundServer::Kind::pipeWire
            : test::SoundServer::machineKind().value_or(test::SoundServer::Kind::pulseAudio));
    QString missing = test::SoundServer::missingTool(kind);
    if (missing.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("paplay")).isEmpty())
        missing = QStringLiteral("paplay");
    if (missing.isEmpty())
        return kind;
    const std::string why = QString(missing + u" is not installed").toStdString();
    if (needed && test::SoundServer::machineKind()) {
        for (auto _ : state) { }
        state.SetLabel("not measured: " + why);
    } else {
        state.SkipWithError(why.c_str());
    }
    return std::nullopt;
}

// A private sound server of `benchSoundServerKind`'s choice with a null sink at `rate` (mono), started
// and made this process's server: none, with the benchmark skipped, where it cannot be had.
inline std::unique_ptr<test::SoundServer> benchStartSoundServer(
    benchmark::State &state, int rate, std::optional<test::SoundServer::Kind> needed = std::nullopt)
{
    const std::optional<test::SoundServer::Kind> kind = benchSoundServerKind(state, needed);
    if (!kind)
        return nullptr;
    auto server = std::make_unique<test::SoundServer>(*kind);
    server->setSinkFormat(rate, 1);
    if (!server->start()) {
        state.SkipWithError(server->errorString().toStdString().c_str());
        return nullptr;
    }
    test::SoundServer::connectThisProcess({ server.get() });
    return server;
}

// `paplay` of `samples` (mono float at `sampleRate`) written to one file, started now: the gapless
// player the sound benchmarks compare the application's roads with.
struct BenchPaplay {
    QTemporaryDir folder;
    QProcess process;

    bool start(const test::SoundServer &server, const QList<float> &samples, int sampleRate)
    {
        QFile file(folder.filePath(QStringLiteral("clip.raw")));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(reinterpret_cast<const char *>(samples.constData()), samples.size() * qsizetype(sizeof(float)));
        file.close();
        process.start(QStringLiteral("paplay"),
            { QStringLiteral("--server=") + server.address(), QStringLiteral("--raw"),
                QStringLiteral("--format=float32le"), QStringLiteral("--rate=%1").arg(sampleRate),
                QStringLiteral("--channels=1"), file.fileName() });
        return process.waitForStarted();
    }
    bool finish() { return process.waitForFinished(120000) && process.exitCode() == 0; }
};

// Processor time of a player and of the sound server while it played, in milliseconds; -1 unknown.
struct BenchPlayerCpu {
    double playerMs = -1.0;
    double serverMs = -1.0;
};

// Processor time `paplay` takes for `samples`, and the sound server's meanwhile.
inline BenchPlayerCpu benchPaplayCpuMs(const test::SoundServer &server, const QList<float> &samples, int sampleRate)
{
    const double before = benchChildrenCpuMs();
    const double serverBefore = server.processorMs();
    BenchPaplay paplay;
    if (!paplay.start(server, samples, sampleRate) || !paplay.finish())
        return {};
    return { benchChildrenCpuMs() - before, server.processorMs() - serverBefore };
}

} // namespace lexo
