#pragma once

#include <QMetaType>
#include <QString>

#include <exception>

namespace lexo {

class LexoError;

// What a screen shows of a failure: the error's code, Chinese message and hint, and whether offering
// "retry" makes sense. A value; QML reads its properties.
struct ErrorState {
    Q_GADGET
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString hint MEMBER hint)
    Q_PROPERTY(bool retryable MEMBER retryable)

public:
    QString code;
    QString message;
    QString hint;
    bool retryable = false;

    [[nodiscard]] static ErrorState of(const LexoError &error);
    // This failure told in an operation's own words: `message` in place of its message and hint;
    // the code and retryable stay.
    [[nodiscard]] ErrorState toldAs(const QString &message) const;

    friend bool operator==(const ErrorState &, const ErrorState &) = default;
};

// The state of whatever a task threw: a LexoError's own fields; anything else (a foreign exception
// that should have been mapped where it arose) is the generic failure, DomainError::unknown, and is
// logged on "lexo.app" with its type and, as private, its text.
[[nodiscard]] ErrorState errorState(const std::exception_ptr &error);

// The state a screen shows for a failed operation: a LexoError's own state; anything else is logged
// as errorState() logs it and is told as `otherwise`, the operation's own "try again" text.
[[nodiscard]] ErrorState failureState(const std::exception_ptr &error, const QString &otherwise);

// The message of failureState().
[[nodiscard]] QString failureMessage(const std::exception_ptr &error, const QString &otherwise);

} // namespace lexo

Q_DECLARE_METATYPE(lexo::ErrorState)
