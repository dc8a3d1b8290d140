#include "LexoPlatform/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>
#include <QWaitCondition>

#include <memory>

namespace lexo {

namespace {

struct Outcome {
    QMutex mutex;
    QWaitCondition finished;
    bool done = false;
    SecretStoring::Result result;
};

SecretStoring::Result resultOf(const QKeychain::Job &job, QByteArray data)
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

// QtKeychain queues every job of the process on one executor that lives in the thread of the first
// job, so all jobs run on one thread made for them. It lives as long as the process: a job may
// outlast the store that started it.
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

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, int timeoutMs)
    : m_service(std::move(service))
    , m_timeoutMs(timeoutMs)
{
}

KeychainSecretStore::~KeychainSecretStore() = default;

SecretStoring::Result KeychainSecretStore::read(const QString &key)
{
    return run(Operation::read, key, {});
}

SecretStoring::Result KeychainSecretStore::write(const QString &key, const QByteArray &data)
{
    return run(Operation::write, key, data);
}

SecretStoring::Result KeychainSecretStore::remove(const QString &key)
{
    return run(Operation::remove, key, {});
}

SecretStoring::Result KeychainSecretStore::run(Operation operation, const QString &key, const QByteArray &data)
{
    // The job lives on the keychain thread; the outcome is shared so that a job finishing after the
    // caller gave up writes into memory that still exists.
    auto outcome = std::make_shared<Outcome>();
    QObject *worker = keychainWorker();
    const QString service = m_service;
    QMetaObject::invokeMethod(worker, [=] {
        QKeychain::Job *job = nullptr;
        switch (operation) {
        case Operation::read:
            job = new QKeychain::ReadPasswordJob(service, worker);
            break;
        case Operation::write: {
            auto *write = new QKeychain::WritePasswordJob(service, worker);
            write->setBinaryData(data);
            job = write;
            break;
        }
        case Operation::remove:
            job = new QKeychain::DeletePasswordJob(service, worker);
            break;
        }
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, worker, [outcome](QKeychain::Job *finished) {
            QByteArray secret;
            if (auto *reader = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                secret = reader->binaryData();
            {
                QMutexLocker lock(&outcome->mutex);
                outcome->result = resultOf(*finished, secret);
                outcome->done = true;
            }
            outcome->finished.wakeAll();
        });
        job->start();
    });

    const QDeadlineTimer deadline(m_timeoutMs);
    QMutexLocker lock(&outcome->mutex);
    while (!outcome->done && outcome->finished.wait(&outcome->mutex, deadline)) { }
    if (!outcome->done) {
        SecretStoring::Result timedOut;
        timedOut.status = Status::unavailable;
        timedOut.errorCode = -1;
        timedOut.errorText = QStringLiteral("keychain did not answer in time");
        return timedOut;
    }
    return outcome->result;
}

} // namespace lexo
