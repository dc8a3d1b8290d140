#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

namespace lexo {

// One connection to a speech-dispatcher daemon through libspeechd, the desktop's speech service:
// the daemon synthesises and plays in its own process, through its own output. Opened once and used
// from one thread only (the system voice's worker, SpeechSynthesizer), since every call waits for
// the daemon's answer. The daemon's end of each text comes back through `ended`.
class SpeechDispatcherVoice final : public QObject {
    Q_OBJECT
public:
    // Where the daemon is looked for.
    struct Place {
        enum class Kind {
            none, // never: the system voice synthesises itself
            usersOwn, // the user's daemon, at libspeechd's default address, started by the first client
                      // where the user's configuration lets it start
            socket, // a daemon at a socket of its own, never started from here
        };
        Kind kind = Kind::usersOwn;
        QString socketPath; // for Kind::socket

        [[nodiscard]] static Place none() { return { Kind::none, {} }; }
        [[nodiscard]] static Place usersOwn() { return { Kind::usersOwn, {} }; }
        [[nodiscard]] static Place socket(QString path) { return { Kind::socket, std::move(path) }; }
    };

    // Connects to the daemon at `place` and asks it to report the end of each text; none, with the
    // reason in `failure`, when none answers there.
    [[nodiscard]] static std::unique_ptr<SpeechDispatcherVoice> open(const Place &place, QString &failure);
    // Cancels what it still speaks of ours and closes the connection.
    ~SpeechDispatcherVoice() override;

    // Gives the daemon `text` to speak in `languageCode` ("en-US", "en-GB") as `utterance`; false when
    // the daemon no longer takes it (it went away).
    [[nodiscard]] bool say(quint64 utterance, const QString &text, const QString &languageCode);
    // Cancels at once what the daemon speaks or holds of ours.
    void cancel();
    // The connection's socket: shut down from another thread to end a call the daemon never answers.
    [[nodiscard]] int socket() const;

Q_SIGNALS:
    // The daemon spoke `utterance` to its end, or cancelled it. On this object's thread.
    void ended(quint64 utterance);

private:
    // libspeechd's connection, whose type its header declares without a name of its own.
    struct Connection;

    explicit SpeechDispatcherVoice(std::unique_ptr<Connection> connection);
    // The daemon ended `message`, spoken or cancelled.
    void onEvent(qint64 message);

    std::unique_ptr<Connection> m_connection;
    int m_clientId = -1;
    QString m_language;
    QHash<qint64, quint64> m_messages; // the daemon's message ids of ours not yet ended → utterances
};

} // namespace lexo
