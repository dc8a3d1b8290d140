/*
 * Keeps the typed code, the busy flag and the resend countdown, and turns their changes into
 * property signals. A change of any of them ends in refreshAbilities, so a subclass whose
 * canSendCode has further inputs must call it when those change. The two starters launch the
 * subclass's coroutines and return without waiting.
 */
#include "LexoFeatures/Accounts/CodeLoginModel.h"

#include "LexoFeatures/Accounts/DigitField.h"
#include "LexoFeatures/Accounts/ResendCountdown.h"

namespace lexo {

CodeLoginModel::CodeLoginModel(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_countdown(new ResendCountdown(clock, this))
{
    // The cached abilities start false; canSendCode is pure virtual during this constructor, so it
    // must not be called here.
    connect(m_countdown, &ResendCountdown::secondsChanged, this, [this] {
        Q_EMIT resendCooldownSecondsChanged();
        refreshAbilities();
    });
}

CodeLoginModel::~CodeLoginModel() = default;

int CodeLoginModel::resendCooldownSeconds() const
{
    return m_countdown->seconds();
}

void CodeLoginModel::setCode(const QString &code)
{
    const QString digits = DigitField::filtered(code, codeLength);
    if (digits == m_code) {
        // The field showed more than is kept: tell it to read the kept text again.
        if (digits != code)
            Q_EMIT codeChanged();
        return;
    }
    m_code = digits;
    Q_EMIT codeChanged();
    refreshAbilities();
}

bool CodeLoginModel::canVerify() const
{
    // The length test is needed too, because isAllDigits passes an empty text.
    return !m_isWorking && m_code.size() == codeLength && DigitField::isAllDigits(m_code);
}

void CodeLoginModel::sendCode()
{
    QCoro::Task<> running = runSendCode();
    Q_UNUSED(running) // runs on by itself; the model's fields report how it ends
}

void CodeLoginModel::verify()
{
    QCoro::Task<> running = runVerify();
    Q_UNUSED(running)
}

void CodeLoginModel::setWorking(bool working)
{
    // LoginModelKeeper takes the next isWorkingChanged as the request's end, so an unchanged value
    // must not emit.
    if (working == m_isWorking)
        return;
    m_isWorking = working;
    Q_EMIT isWorkingChanged();
    refreshAbilities();
}

void CodeLoginModel::startCooldown()
{
    m_countdown->start(cooldownSeconds);
}

void CodeLoginModel::refreshAbilities()
{
    const bool send = canSendCode();
    const bool verify = canVerify();
    if (send != m_canSendCode) {
        m_canSendCode = send;
        Q_EMIT canSendCodeChanged();
    }
    if (verify != m_canVerify) {
        m_canVerify = verify;
        Q_EMIT canVerifyChanged();
    }
}

} // namespace lexo
