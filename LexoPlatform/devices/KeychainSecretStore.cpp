#include "LexoPlatform/devices/KeychainSecretStore.h"

#include "domain/core/OneShot.h"

#include <qt6keychain/keychain.h>

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <memory>
#include <utility>

namespace lexo {

namespace {

SecretStoring::Result keychainResultOf(const QKeychain::Job &job, QByteArray data)
{
    SecretStoring::Result result;
    switch (job.error()) {
    case QKeychain::NoError:
        result.status = SecretStoring::Status::ok;
        result.data = std::move(data);
        break;
    case QKeychain::EntryNotFound:
        result.status = SecretStoring::Status::notFound;
        break;
    default:
        result.status = SecretStoring::Status::unavailable;
        result.errorCode = static_cast<int>(job.error());
        result.errorText = job.errorString();
        break;
    }
    return result;
}

SecretStoring::Result keychainTimedOut()
{
    SecretStoring::Result timedOut;
    timedOut.status = SecretStoring::Status::unavailable;
    timedOut.errorCode = -1;
    timedOut.errorText = QStringLiteral("keychain did not answer in time");
    return timedOut;
}

// QtKeychain queues every job of the process on one executor that lives in the thread of the first
// job, so all jobs run on one thread made for them: a job that blocks (a D-Bus call QtKeychain makes
// synchronously) blocks that thread only. It lives as long as the process: a job may outlast the
// store that started it.
QObject *keychainWorker()
{
    static QObject *const worker = [] {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("keychain"));
        auto *object = new QObject;
        object->moveToThread(thread);
        thread->start();
        return object;
    }();
    return worker;
}

// Where answers come back: an object of the callers' thread that lives as long as the process, so
// the keychain thread never posts to an object being destroyed.
QObject *keychainReplies()
{
    static QObject *const replies = new QObject;
    return replies;
}

// One call on its way: the first of the job's answer and the deadline wins, and its caller resumes
// only while the store lives. Touched on the callers' thread only; the keychain thread merely holds it.
using KeychainCall = OneShot<SecretStoring::Result>;

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, int timeoutMs)
    : m_service(std::move(service))
    , m_timeoutMs(timeoutMs)
{
}

KeychainSecretStore::~KeychainSecretStore()
{
    m_alive.reset();
}

QCoro::Task<SecretStoring::Result> KeychainSecretStore::read(QString key)
{
    return run(Operation::read, std::move(key), {});
}

QCoro::Task<SecretStoring::Result> KeychainSecretStore::write(QString key, QByteArray data)
{
    return run(Operation::write, std::move(key), std::move(data));
}

QCoro::Task<SecretStoring::Result> KeychainSecretStore::remove(QString key)
{
    return run(Operation::remove, std::move(key), {});
}

QCoro::Task<SecretStoring::Result> KeychainSecretStore::run(Operation operation, QString key, QByteArray data)
{
    QObject *replies = keychainReplies();
    Q_ASSERT(QThread::currentThread() == replies->thread());
    auto call = std::make_shared<KeychainCall>(m_alive);
    QTimer::singleShot(m_timeoutMs, replies, [pending = std::weak_ptr<KeychainCall>(call)] {
        if (const auto held = pending.lock())
            held->finish(keychainTimedOut());
    });

    QObject *worker = keychainWorker();
    const QString service = m_service;
    QMetaObject::invokeMethod(worker, [=] {
        QKeychain::Job *job = nullptr;
        switch (operation) {
        case Operation::read:
            job = new QKeychain::ReadPasswordJob(service, worker);
            break;
        case Operation::write: {
            auto *writing = new QKeychain::WritePasswordJob(service, worker);
            writing->setBinaryData(data);
            job = writing;
            break;
        }
        case Operation::remove:
            job = new QKeychain::DeletePasswordJob(service, worker);
            break;
        }
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, worker, [call, replies](QKeychain::Job *finished) {
            QByteArray secret;
            if (auto *reader = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                secret = reader->binaryData();
            SecretStoring::Result answer = keychainResultOf(*finished, std::move(secret));
            QMetaObject::invokeMethod(
                replies, [call, answer = std::move(answer)] { call->finish(answer); }, Qt::QueuedConnection);
        });
        job->start();
    });

    co_await call->wait();
    co_return SecretStoring::Result(call->value());
}

} // namespace lexo
