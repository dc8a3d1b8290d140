#pragma once

#include "domain/errors/RecoveryAction.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <exception>
#include <memory>

namespace lexo {

// The base of every error the program reports: thrown by value, caught as `const LexoError &`.
// Families (NetworkError, AuthError, SyncError, PersistenceError, DomainError) are immutable values;
// inspect one with dynamic_cast and its kind(). clone() and raise() let streams and shared in-flight
// results keep an error and throw it again with its concrete type.
class LexoError : public std::exception {
public:
    ~LexoError() override;

    [[nodiscard]] virtual QString code() const = 0;
    [[nodiscard]] virtual QString userMessage() const = 0;
    [[nodiscard]] virtual QString hint() const = 0;
    [[nodiscard]] virtual bool isRetryable() const = 0;
    [[nodiscard]] virtual QMap<QString, QString> diagnostics() const = 0;
    // Default rule: retryable → retry, "auth." → signInAgain, "persistence.corrupt" → clearCacheAndRetry.
    [[nodiscard]] virtual RecoveryAction recoveryAction() const;

    [[nodiscard]] virtual std::unique_ptr<LexoError> clone() const = 0;
    [[noreturn]] virtual void raise() const = 0;

    // The code only: messages may carry user text.
    [[nodiscard]] const char *what() const noexcept override;

    // The first `count` user-perceived characters of `text`, never splitting one.
    [[nodiscard]] static QString preview(const QString &text, int count = 200);

protected:
    LexoError() = default;
    LexoError(const LexoError &) = default;
    LexoError &operator=(const LexoError &) = default;
    // Families call this once their payload is set, so what() needs no allocation.
    void rememberCode() { m_what = code().toUtf8(); }

private:
    QByteArray m_what;
};

// The copy-and-throw half of every family, written once.
template <typename Family> class LexoErrorFamily : public LexoError {
public:
    [[nodiscard]] std::unique_ptr<LexoError> clone() const override
    {
        return std::make_unique<Family>(static_cast<const Family &>(*this));
    }
    [[noreturn]] void raise() const override { throw static_cast<const Family &>(*this); }
};

} // namespace lexo
