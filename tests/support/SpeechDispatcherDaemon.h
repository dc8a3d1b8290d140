#pragma once

#include "SoundServer.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace lexo::test {

// A speech-dispatcher daemon of the test's own, never the user's: its configuration (the espeak-ng
// module, sound through the PulseAudio protocol), runtime folder and socket in a folder of its own, no
// session bus, and its sound going to `server`. Ended with this object.
class SpeechDispatcherDaemon {
public:
    explicit SpeechDispatcherDaemon(const SoundServer &server);
    ~SpeechDispatcherDaemon();
    SpeechDispatcherDaemon(const SpeechDispatcherDaemon &) = delete;
    SpeechDispatcherDaemon &operator=(const SpeechDispatcherDaemon &) = delete;

    // Whether speech-dispatcher and its espeak-ng module are installed.
    [[nodiscard]] static bool isInstalled();
    // Starts the daemon and waits until it takes connections (it lists its voices first); false, with
    // the reason in errorString(), when it does not within a minute.
    bool start();
    // Ends the daemon at once, as a crash would.
    void kill();
    // Holds the daemon still, and lets it go on: its clients stay connected, but it answers nothing.
    void freeze();
    void thaw();
    [[nodiscard]] QString socketPath() const;
    [[nodiscard]] QString errorString() const { return m_error; }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess m_daemon;
    QString m_error;
};

} // namespace lexo::test
