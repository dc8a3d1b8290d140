#pragma once

#include "LexoPlatform/SecretStoring.h"

#include <QMap>

namespace lexo::test {

// The keychain in memory. `unavailable` makes every call fail as a locked keyring does; the counters
// show whether anything was written or deleted.
class InMemorySecretStore final : public SecretStoring {
public:
    QMap<QString, QByteArray> items;
    bool unavailable = false;
    int writes = 0;
    int removals = 0;

    Result read(const QString &key) override
    {
        if (unavailable)
            return failure();
        if (!items.contains(key))
            return { Status::notFound, {}, 0, {} };
        return { Status::ok, items.value(key), 0, {} };
    }

    Result write(const QString &key, const QByteArray &data) override
    {
        if (unavailable)
            return failure();
        ++writes;
        items.insert(key, data);
        return { Status::ok, {}, 0, {} };
    }

    Result remove(const QString &key) override
    {
        if (unavailable)
            return failure();
        ++removals;
        return { items.remove(key) > 0 ? Status::ok : Status::notFound, {}, 0, {} };
    }

private:
    static Result failure() { return { Status::unavailable, {}, 7, QStringLiteral("collection is locked") }; }
};

} // namespace lexo::test
