// lexo_test_sound_server: the sound server scripts/test.sh starts for a whole run, one of the machine's
// kind started as a test starts its own (SoundServer.h). Prints the kind and the address once the
// server takes connections, and ends it at SIGTERM or SIGINT.
#include "SoundServer.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t soundServerStopAsked = 0;

void askSoundServerStop(int)
{
    soundServerStopAsked = 1;
}

} // namespace

int main(int argc, char **argv)
{
    using lexo::test::SoundServer;
    QCoreApplication app(argc, argv);
    struct sigaction action { };
    action.sa_handler = askSoundServerStop;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);

    const std::optional<SoundServer::Kind> kind = SoundServer::machineKind();
    if (!kind) {
        std::fprintf(stderr,
            "no sound server is installed, neither pulseaudio nor pipewire-pulse: "
            "scripts/setup.sh test installs one\n");
        return 1;
    }
    if (const QString tool = SoundServer::missingTool(*kind); !tool.isEmpty()) {
        std::fprintf(stderr, "%s is not installed: scripts/setup.sh test installs it\n", qPrintable(tool));
        return 1;
    }
    SoundServer server(*kind);
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf(
        "%s %s\n", *kind == SoundServer::Kind::pipeWire ? "PipeWire" : "PulseAudio", qPrintable(server.address()));
    std::fflush(stdout);

    // Sleeps until asked to stop; a request that came while the server started ends it at once.
    sigset_t stopSignals;
    sigset_t before;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    ::sigprocmask(SIG_BLOCK, &stopSignals, &before);
    while (soundServerStopAsked == 0)
        ::sigsuspend(&before);
    return 0;
}
