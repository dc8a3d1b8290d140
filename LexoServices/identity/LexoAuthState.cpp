/*
 * Builds the states that carry a user and compares states by what their texts mean rather than by
 * their code units.
 */
#include "LexoServices/identity/LexoAuthState.h"

namespace lexo {

namespace {

bool canonicallyEqual(const QString &a, const QString &b)
{
    // "é" as U+00E9 and as "e" with U+0301 differ in ==, but both normalize to U+00E9 and count as
    // equal.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool canonicallyEqual(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Here both are present or both absent, so an empty a means two absent texts.
    return !a || canonicallyEqual(*a, *b);
}

} // namespace

LexoAuthState LexoAuthState::anonymous(QString uid)
{
    LexoAuthState state(Kind::anonymous);
    state.m_uid = std::move(uid);
    return state;
}

LexoAuthState LexoAuthState::signedIn(QString uid, std::optional<QString> email, std::optional<QString> displayName)
{
    LexoAuthState state(Kind::signedIn);
    state.m_uid = std::move(uid);
    state.m_email = std::move(email);
    state.m_displayName = std::move(displayName);
    return state;
}

std::optional<QString> LexoAuthState::uid() const
{
    // Without a user m_uid is merely an empty string, which must not pass for a uid.
    if (!hasUser())
        return std::nullopt;
    return m_uid;
}

bool operator==(const LexoAuthState &a, const LexoAuthState &b)
{
    return a.m_kind == b.m_kind && canonicallyEqual(a.m_uid, b.m_uid) && canonicallyEqual(a.m_email, b.m_email)
        && canonicallyEqual(a.m_displayName, b.m_displayName);
}

} // namespace lexo
