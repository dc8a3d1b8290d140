#pragma once

#include <QByteArray>
#include <QString>

namespace lexo {

// A small store of secrets (the system keychain). Calls are synchronous and never throw: each result
// tells "no item" apart from "store unavailable", because a locked collection is normal at login and
// an item that could not be read must never be taken for an absent one.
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

    virtual Result read(const QString &key) = 0;
    // Replaces any earlier value of the key.
    virtual Result write(const QString &key, const QByteArray &data) = 0;
    virtual Result remove(const QString &key) = 0;
};

} // namespace lexo
