/*
 * Computes what the account screens show from two weakly held sources, the account model and the
 * local profile. Nothing derived is cached: each getter reads the sources again when called. The
 * setters rewire the sources' signals into the single changed(), on which QML reads the derived
 * properties anew. Inside the class a missing value is an empty optional, and the "...Text"
 * getters turn it into empty text for QML.
 */
#include "LexoFeatures/Accounts/AccountIdentity.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Accounts/CnAccountViewModel.h"

namespace lexo {

AccountIdentity::AccountIdentity(QObject *parent)
    : QObject(parent)
{
}

void AccountIdentity::setAccount(AccountModel *account)
{
    if (account == m_account)
        return;
    // The old account must stop driving changed() before the new one takes its place. On the first
    // call the connection is still empty and disconnecting it does nothing.
    disconnect(m_stateConnection);
    m_account = account;
    if (account)
        m_stateConnection = connect(account, &AccountModel::stateChanged, this, &AccountIdentity::changed);
    // Both signals are needed: isChina is notified by accountChanged alone, the values derived
    // from the state by changed.
    Q_EMIT accountChanged();
    Q_EMIT changed();
}

void AccountIdentity::setProfile(AccountProfile *profile)
{
    if (profile == m_profile)
        return;
    disconnect(m_nicknameConnection);
    disconnect(m_avatarConnection);
    m_profile = profile;
    if (profile) {
        m_nicknameConnection = connect(profile, &AccountProfile::nicknameChanged, this, &AccountIdentity::changed);
        m_avatarConnection = connect(profile, &AccountProfile::avatarIdChanged, this, &AccountIdentity::changed);
    }
    Q_EMIT profileChanged();
    Q_EMIT changed();
}

LexoAuthState AccountIdentity::state() const
{
    // Without an account, or once it has been destroyed, the state is unknown, so isSignedIn() is
    // false.
    return m_account ? m_account->state() : LexoAuthState::unknown();
}

std::optional<QString> AccountIdentity::nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

bool AccountIdentity::isChina() const
{
    // The edition is told by the model's type. With no account the cast gives null, so the answer
    // is then the global edition.
    return qobject_cast<const CnAccountViewModel *>(m_account.data()) != nullptr;
}

bool AccountIdentity::isSignedIn() const
{
    return state().kind() == LexoAuthState::Kind::signedIn;
}

QString AccountIdentity::uid() const
{
    return state().uid().value_or(QString());
}

QString AccountIdentity::storedNickname() const
{
    return m_profile ? m_profile->nickname() : QString();
}

QString AccountIdentity::storedAvatarId() const
{
    return m_profile ? m_profile->avatarId() : QString();
}

std::optional<QString> AccountIdentity::effectiveAvatarID() const
{
    // A stored choice wins even when nobody is signed in; the default needs a signed-in user
    // because it is derived from the uid.
    if (const auto stored = nonEmpty(storedAvatarId()))
        return stored;
    if (isSignedIn())
        return AccountProfile::defaultAvatarID(uid());
    return std::nullopt;
}

std::optional<QString> AccountIdentity::effectiveDisplayName() const
{
    if (const auto stored = nonEmpty(storedNickname()))
        return stored;
    if (isSignedIn())
        return state().displayName();
    return std::nullopt;
}

std::optional<QString> AccountIdentity::avatarText() const
{
    if (const auto name = effectiveDisplayName())
        return name;
    if (isSignedIn() && !isChina())
        return state().email();
    return std::nullopt;
}

std::optional<QString> AccountIdentity::emailLine() const
{
    if (isSignedIn() && !isChina())
        return state().email();
    return std::nullopt;
}

QString AccountIdentity::nicknamePlaceholder() const
{
    // A China display name is never offered as a nickname suggestion; that page gets the generic
    // prompt.
    if (isSignedIn() && !isChina() && state().displayName())
        return *state().displayName();
    return LexoTexts::string(QStringLiteral("accounts.setNickname"));
}

QString AccountIdentity::phoneText() const
{
    if (isSignedIn() && state().displayName())
        return *state().displayName();
    return QStringLiteral("—");
}

std::optional<QString> AccountIdentity::rowName() const
{
    if (const auto stored = nonEmpty(storedNickname()))
        return stored;
    // Unlike effectiveDisplayName(), this doesn't ask for a signed-in state. The test is for
    // presence, not content: a display name that is present but empty is returned as it is and the
    // e-mail isn't tried.
    const LexoAuthState current = state();
    if (current.displayName())
        return current.displayName();
    if (!isChina())
        return current.email();
    return std::nullopt;
}

QString AccountIdentity::rowTitle() const
{
    return rowName().value_or(LexoTexts::string(QStringLiteral("common.signedIn")));
}

QString AccountIdentity::rowAvatarID() const
{
    if (const auto stored = nonEmpty(storedAvatarId()))
        return *stored;
    return isSignedIn() ? AccountProfile::defaultAvatarID(uid()) : QString();
}

std::optional<QString> AccountIdentity::rowEmail() const
{
    return isChina() ? std::nullopt : state().email();
}

} // namespace lexo
