#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

namespace lexo {

// A small store of secrets (the system keychain). Every call answers through its task and never
// throws: each result tells "no item" apart from "store unavailable", because a locked collection is
// normal at login and an item that could not be read must never be taken for an absent one. A caller
// never waits on its own thread: the desktop's store may take seconds to answer, or never answer.
class SecretStoring {
public:
    enum class Status { ok, notFound, unavailable };

    struct Result {
        Status status = Status::unavailable;
        QByteArray data; // the secret, for a read that found it
        int errorCode = 0; // the store's own error number when unavailable
        QString errorText; // the store's description when unavailable (never the secret)
    };

    virtual ~SecretStoring() = default;

    virtual QCoro::Task<Result> read(QString key) = 0;
    // Replaces any earlier value of the key.
    virtual QCoro::Task<Result> write(QString key, QByteArray data) = 0;
    virtual QCoro::Task<Result> remove(QString key) = 0;
};

} // namespace lexo
