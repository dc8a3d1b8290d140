/*
 * Holds an account page's editable state and runs its operations. Nickname and avatar changes go
 * to the profile first, then a detached coroutine pushes them and raises the sync note if that
 * fails. Sign-out and deletion are left to the account model, and the page only reacts to their
 * end. The page may be destroyed while any of these waits, so the coroutines reach it through a
 * QPointer.
 */
#include "LexoFeatures/Accounts/AccountPageState.h"

#include "LexoPlatform/LexoLog.h"

#include <exception>
#include <utility>

namespace lexo {

namespace {

// Assigns and tells whether the value changed.
template <typename T> bool accountPageAssign(T &field, const T &value)
{
    // Setters notify only when this returns true, so a value written back unchanged by a QML
    // binding doesn't set off another round of signals.
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

AccountPageState::AccountPageState(QObject *parent)
    : AccountIdentity(parent)
{
}

void AccountPageState::setNicknameDraft(const QString &draft)
{
    if (accountPageAssign(m_nicknameDraft, draft))
        Q_EMIT nicknameDraftChanged();
}

void AccountPageState::setSyncFailed(bool failed)
{
    if (accountPageAssign(m_syncFailed, failed))
        Q_EMIT syncFailedChanged();
}

void AccountPageState::setShowAvatarPicker(bool show)
{
    if (accountPageAssign(m_showAvatarPicker, show))
        Q_EMIT showAvatarPickerChanged();
}

void AccountPageState::setShowDeleteConfirm(bool show)
{
    if (accountPageAssign(m_showDeleteConfirm, show))
        Q_EMIT showDeleteConfirmChanged();
}

void AccountPageState::setShowDeleteFinalConfirm(bool show)
{
    if (accountPageAssign(m_showDeleteFinalConfirm, show))
        Q_EMIT showDeleteFinalConfirmChanged();
}

void AccountPageState::setShowDeletedAlert(bool show)
{
    if (accountPageAssign(m_showDeletedAlert, show))
        Q_EMIT showDeletedAlertChanged();
}

void AccountPageState::open()
{
    setNicknameDraft(storedNickname());
}

void AccountPageState::commitNickname()
{
    // With "Ann" stored, a draft of "   " is reset to "Ann", while " Bea " is stored, shown and
    // pushed as "Bea".
    const QString trimmed = m_nicknameDraft.trimmed();
    const QString stored = storedNickname();
    if (trimmed.isEmpty()) {
        setNicknameDraft(stored);
        return;
    }
    if (trimmed == stored || !profile())
        return;
    profile()->storeNickname(trimmed);
    setNicknameDraft(trimmed);
    // Clears the note left by an earlier failure before the new push starts; the push may raise it
    // again.
    setSyncFailed(false);
    QCoro::Task<> pushing
        = pushNickname(QPointer<AccountPageState>(this), QPointer<AccountProfile>(profile()), trimmed);
    Q_UNUSED(pushing) // runs on; it outlives the page if need be
}

void AccountPageState::pickAvatar(const QString &avatarId)
{
    // Without a profile there is nowhere to store the choice, so the picker stays open too.
    if (!profile())
        return;
    profile()->storeAvatarId(avatarId);
    setShowAvatarPicker(false);
    setSyncFailed(false);
    QCoro::Task<> pushing
        = pushAvatarId(QPointer<AccountPageState>(this), QPointer<AccountProfile>(profile()), avatarId);
    Q_UNUSED(pushing)
}

QCoro::Task<> AccountPageState::pushNickname(
    QPointer<AccountPageState> self, QPointer<AccountProfile> profile, QString nickname)
{
    bool failed = false;
    try {
        // The profile is used only here, before the first wait and straight after the caller's
        // null check, so it needs no check of its own. The page does, since it is touched after
        // the wait.
        QCoro::Task<> pushing = profile->pushNickname(std::move(nickname));
        co_await std::move(pushing);
    } catch (...) {
        failed = true;
    }
    if (failed) {
        // Logged even when the page has gone and there is no note left to show.
        LexoLog::notice(LexoLog::app(), u"Nickname push failed · kept on this device");
        if (self)
            self->setSyncFailed(true);
    }
}

QCoro::Task<> AccountPageState::pushAvatarId(
    QPointer<AccountPageState> self, QPointer<AccountProfile> profile, QString avatarId)
{
    bool failed = false;
    try {
        QCoro::Task<> pushing = profile->pushAvatarId(std::move(avatarId));
        co_await std::move(pushing);
    } catch (...) {
        failed = true;
    }
    if (failed) {
        LexoLog::notice(LexoLog::app(), u"Avatar push failed · kept on this device");
        if (self)
            self->setSyncFailed(true);
    }
}

void AccountPageState::signOut()
{
    QCoro::Task<> running = runSignOut();
    Q_UNUSED(running)
}

void AccountPageState::deleteAccount()
{
    QCoro::Task<> running = runDeleteAccount();
    Q_UNUSED(running)
}

QCoro::Task<> AccountPageState::runSignOut()
{
    // Both pointers are taken before the wait, because `this` may no longer exist when the
    // coroutine resumes.
    const QPointer<AccountPageState> self(this);
    const QPointer<AccountModel> model(account());
    if (model) {
        QCoro::Task<> signingOut = model->runSignOut();
        co_await std::move(signingOut);
    }
    // Emitted without looking at the result, and also when there was no model to sign out.
    if (self)
        Q_EMIT self->dismissRequested();
}

QCoro::Task<> AccountPageState::runDeleteAccount()
{
    const QPointer<AccountPageState> self(this);
    const QPointer<AccountModel> model(account());
    if (!model)
        co_return;
    QCoro::Task<bool> deleting = model->runDeleteAccount();
    const bool accepted = co_await std::move(deleting);
    // A refused deletion changes nothing on the page.
    if (accepted && self)
        self->setShowDeletedAlert(true);
}

} // namespace lexo
