#pragma once

#include "LexoFeatures/Accounts/AccountIdentity.h"

#include <QCoro/QCoroTask>

#include <QtQml/qqmlregistration.h>

namespace lexo {

// The view state of an account page (both editions) for as long as the page is shown: the nickname
// field's draft, the sync note, the avatar picker and the three deletion alerts, with the page's
// operations. Nickname and avatar are stored on this computer first and take effect at once; the
// push to the account's settings follows, and a failed one shows the note without rolling back.
// Sign-out ends the page whatever its outcome; so does "了解了" after an accepted deletion.
class AccountPageState : public lexo::AccountIdentity {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString nicknameDraft READ nicknameDraft WRITE setNicknameDraft NOTIFY nicknameDraftChanged)
    Q_PROPERTY(bool syncFailed READ syncFailed NOTIFY syncFailedChanged)
    Q_PROPERTY(bool showAvatarPicker READ showAvatarPicker WRITE setShowAvatarPicker NOTIFY showAvatarPickerChanged)
    Q_PROPERTY(bool showDeleteConfirm READ showDeleteConfirm WRITE setShowDeleteConfirm NOTIFY showDeleteConfirmChanged)
    Q_PROPERTY(bool showDeleteFinalConfirm READ showDeleteFinalConfirm WRITE setShowDeleteFinalConfirm NOTIFY
            showDeleteFinalConfirmChanged)
    Q_PROPERTY(bool showDeletedAlert READ showDeletedAlert WRITE setShowDeletedAlert NOTIFY showDeletedAlertChanged)

public:
    explicit AccountPageState(QObject *parent = nullptr);

    [[nodiscard]] const QString &nicknameDraft() const { return m_nicknameDraft; }
    void setNicknameDraft(const QString &draft);
    [[nodiscard]] bool syncFailed() const { return m_syncFailed; }
    [[nodiscard]] bool showAvatarPicker() const { return m_showAvatarPicker; }
    void setShowAvatarPicker(bool show);
    [[nodiscard]] bool showDeleteConfirm() const { return m_showDeleteConfirm; }
    void setShowDeleteConfirm(bool show);
    [[nodiscard]] bool showDeleteFinalConfirm() const { return m_showDeleteFinalConfirm; }
    void setShowDeleteFinalConfirm(bool show);
    [[nodiscard]] bool showDeletedAlert() const { return m_showDeletedAlert; }
    void setShowDeletedAlert(bool show);

    // The page came on screen: the field shows the stored nickname.
    Q_INVOKABLE void open();
    // Return in the nickname field: stores and pushes the trimmed draft when it is new and not blank;
    // a blank draft goes back to the stored nickname.
    Q_INVOKABLE void commitNickname();
    // The picker's choice, the current one included: stored, the picker closed, pushed.
    Q_INVOKABLE void pickAvatar(const QString &avatarId);
    // Signs out, then asks for the page to close.
    Q_INVOKABLE void signOut();
    // Deletes the account; an accepted deletion shows the closing alert.
    Q_INVOKABLE void deleteAccount();

    // The operations as tasks, for callers that wait.
    QCoro::Task<> runSignOut();
    QCoro::Task<> runDeleteAccount();

Q_SIGNALS:
    void nicknameDraftChanged();
    void syncFailedChanged();
    void showAvatarPickerChanged();
    void showDeleteConfirmChanged();
    void showDeleteFinalConfirmChanged();
    void showDeletedAlertChanged();
    // The page should close (pop from its stack).
    void dismissRequested();

private:
    void setSyncFailed(bool failed);
    static QCoro::Task<> pushNickname(
        QPointer<AccountPageState> self, QPointer<AccountProfile> profile, QString nickname);
    static QCoro::Task<> pushAvatarId(
        QPointer<AccountPageState> self, QPointer<AccountProfile> profile, QString avatarId);

    QString m_nicknameDraft;
    bool m_syncFailed = false;
    bool m_showAvatarPicker = false;
    bool m_showDeleteConfirm = false;
    bool m_showDeleteFinalConfirm = false;
    bool m_showDeletedAlert = false;
};

} // namespace lexo
