#include "LexoPlatform/devices/SpeechDispatcherVoice.h"

#include <QByteArray>
#include <QMetaObject>

#include <cstdlib>
#include <map>
#include <mutex>

// libspeechd's headers define macros of their own: this file is built outside the unity batches
// (CMakeLists.txt).
#include <libspeechd.h>

namespace lexo {

struct SpeechDispatcherVoice::Connection {
    SPDConnection *spd;
};

namespace {

// libspeechd's callbacks carry no pointer of ours, only the daemon's id of the connection: each open
// voice is found here by that id. They run on libspeechd's own thread, so the table is locked, and an
// event is handed to the voice's thread while the lock keeps the voice from going.
struct SpeechDispatcherVoices {
    std::mutex lock;
    std::map<std::size_t, SpeechDispatcherVoice *> byClient;
};

SpeechDispatcherVoices &speechDispatcherVoices()
{
    static SpeechDispatcherVoices voices;
    return voices;
}

} // namespace

std::unique_ptr<SpeechDispatcherVoice> SpeechDispatcherVoice::open(const Place &place, QString &failure)
{
    if (place.kind == Place::Kind::none) {
        failure = QStringLiteral("no speech-dispatcher is asked for");
        return nullptr;
    }
    QByteArray socketPath = place.socketPath.toLocal8Bit();
    SPDConnectionAddress address {};
    address.method = SPD_METHOD_UNIX_SOCKET;
    address.unix_socket_name = socketPath.data();
    const bool usersOwn = place.kind == Place::Kind::usersOwn;
    char *error = nullptr;
    SPDConnection *connection = spd_open2(
        "lexo", "system-voice", nullptr, SPD_MODE_THREADED, usersOwn ? nullptr : &address, usersOwn ? 1 : 0, &error);
    if (!connection) {
        failure = error ? QString::fromLocal8Bit(error).trimmed() : QStringLiteral("no speech-dispatcher answers");
        std::free(error);
        return nullptr;
    }
    std::free(error);
    std::unique_ptr<SpeechDispatcherVoice> voice(new SpeechDispatcherVoice(std::make_unique<Connection>(connection)));
    voice->m_clientId = spd_get_client_id(connection);
    {
        SpeechDispatcherVoices &voices = speechDispatcherVoices();
        const std::lock_guard lock(voices.lock);
        voices.byClient[std::size_t(voice->m_clientId)] = voice.get();
    }
    const SPDCallback report = [](std::size_t message, std::size_t client, SPDNotificationType type) {
        if (type != SPD_EVENT_END && type != SPD_EVENT_CANCEL)
            return;
        SpeechDispatcherVoices &voices = speechDispatcherVoices();
        const std::lock_guard lock(voices.lock);
        const auto found = voices.byClient.find(client);
        if (found == voices.byClient.end())
            return;
        SpeechDispatcherVoice *target = found->second;
        // Posted to the voice: dropped with it when it goes before the event is handled.
        QMetaObject::invokeMethod(
            target, [target, message] { target->onEvent(qint64(message)); }, Qt::QueuedConnection);
    };
    connection->callback_end = report;
    connection->callback_cancel = report;
    if (spd_set_notification_on(connection, SPD_END) != 0 || spd_set_notification_on(connection, SPD_CANCEL) != 0) {
        failure = QStringLiteral("the speech-dispatcher does not report the end of a text");
        return nullptr;
    }
    return voice;
}

SpeechDispatcherVoice::SpeechDispatcherVoice(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection))
{
}

SpeechDispatcherVoice::~SpeechDispatcherVoice()
{
    {
        SpeechDispatcherVoices &voices = speechDispatcherVoices();
        const std::lock_guard lock(voices.lock);
        const auto found = voices.byClient.find(std::size_t(m_clientId));
        if (found != voices.byClient.end() && found->second == this)
            voices.byClient.erase(found);
    }
    // What the daemon still speaks of ours stops with us.
    if (!m_messages.isEmpty())
        spd_cancel(m_connection->spd);
    spd_close(m_connection->spd);
}

bool SpeechDispatcherVoice::say(quint64 utterance, const QString &text, const QString &languageCode)
{
    if (languageCode != m_language) {
        if (spd_set_language(m_connection->spd, languageCode.toLatin1().constData()) != 0)
            return false;
        m_language = languageCode;
    }
    const int message = spd_say(m_connection->spd, SPD_TEXT, text.toUtf8().constData());
    if (message < 0)
        return false;
    m_messages.insert(message, utterance);
    return true;
}

void SpeechDispatcherVoice::cancel()
{
    if (m_messages.isEmpty())
        return;
    spd_cancel(m_connection->spd);
}

int SpeechDispatcherVoice::socket() const
{
    return m_connection->spd->socket;
}

void SpeechDispatcherVoice::onEvent(qint64 message)
{
    const auto found = m_messages.constFind(message);
    if (found == m_messages.cend())
        return;
    const quint64 utterance = found.value();
    m_messages.erase(found);
    Q_EMIT ended(utterance);
}

} // namespace lexo
