#pragma once

#include "LexoFeatures/Feedback/FeedbackMessageListModel.h"
#include "LexoPlatform/ErrorState.h"
#include "LexoServices/account/FeedbackMessage.h"
#include "LexoServices/account/FeedbackThread.h"
#include "LexoServices/account/SignOutResetting.h"

#include "domain/errors/LexoError.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace lexo {

class CrashReporter;
class Feedbacking;
class SessionOnDemand;

// The user's one conversation with the developers: the thread, its messages in the server's order
// followed by those sent since, the text being written, and whether a load or a send runs and how
// the last one failed. One instance for the process, so a draft, the messages and an error survive
// closing the sheet. Loads may overlap, each applying its own result; a send while one runs is
// ignored. Every successful load marks the thread read (its outcome is dropped). `reset` (the
// sign-out clean-up) empties everything, and a load or send still running drops its result.
class FeedbackViewModel final : public QObject, public SignOutResetting {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(lexo::FeedbackMessageListModel *messages READ messageList CONSTANT)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
    // The trimmed draft is not empty and no send runs: the send button is enabled.
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY lastErrorChanged)
    Q_PROPERTY(lexo::ErrorState lastError READ lastErrorState NOTIFY lastErrorChanged)
    Q_PROPERTY(lexo::FeedbackViewModel::Area area READ area NOTIFY areaChanged)

public:
    // What the message area shows: the messages once there are any; before, the running load, else
    // the last failure, else the empty state.
    enum class Area { loading, error, empty, list };
    Q_ENUM(Area)

    // All outlive the model; a failed read mark is logged and reported through `crashReporter`. A load
    // or a send without a session asks `session` for it at once (the user's action), and the request
    // then waits for that attempt.
    FeedbackViewModel(
        Feedbacking &service, SessionOnDemand &session, CrashReporter &crashReporter, QObject *parent = nullptr);
    ~FeedbackViewModel() override;

    [[nodiscard]] FeedbackMessageListModel *messageList() const { return m_messageList; }
    [[nodiscard]] const QList<FeedbackMessage> &messages() const { return m_messageList->messages(); }
    [[nodiscard]] const std::optional<FeedbackThread> &thread() const { return m_thread; }
    [[nodiscard]] bool hasThread() const { return m_thread.has_value(); }
    [[nodiscard]] const QString &draft() const { return m_draft; }
    void setDraft(const QString &draft);
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isSending() const { return m_isSending; }
    [[nodiscard]] bool canSend() const;
    [[nodiscard]] const LexoError *lastError() const { return m_lastError.get(); }
    [[nodiscard]] bool hasError() const { return m_lastError != nullptr; }
    [[nodiscard]] ErrorState lastErrorState() const;
    [[nodiscard]] Area area() const { return m_area; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void send();
    // The sheet came on screen: loads only while no thread is loaded.
    Q_INVOKABLE void appear();
    // The sheet left the screen.
    Q_INVOKABLE void disappear() { m_onScreen = false; }
    // The session came (the China edition, after its sign-in was refused): a load that met no session
    // runs again while the sheet shows.
    void sessionCame();
    QCoro::Task<> runLoad();
    QCoro::Task<> runSend();
    // The sign-out clean-up: no thread, no messages, an empty draft, no error, nothing running.
    void reset();
    QCoro::Task<> resetForSignOut() override;

Q_SIGNALS:
    void draftChanged();
    void threadChanged();
    void isLoadingChanged();
    void isSendingChanged();
    void canSendChanged();
    void lastErrorChanged();
    void areaChanged();

private:
    // Runs one request of the current sign-in: its result goes to `apply`, a failure to the error; either
    // way the busy flag drops. A reset in between drops the outcome.
    template <typename Result, typename Apply>
    QCoro::Task<> runRequest(
        std::function<QCoro::Task<Result>()> start, void (FeedbackViewModel::*setBusy)(bool), Apply apply);
    void setThread(std::optional<FeedbackThread> thread);
    void setMessages(const QList<FeedbackMessage> &messages);
    void setIsLoading(bool loading);
    void setIsSending(bool sending);
    void setLastError(std::unique_ptr<LexoError> error);
    void updateCanSend(bool before);
    void updateArea();

    // Asked for at once where missing, before a request looks for it.
    void askForSession();

    Feedbacking &m_service;
    SessionOnDemand &m_session;
    CrashReporter &m_crashReporter;
    FeedbackMessageListModel *m_messageList;
    std::optional<FeedbackThread> m_thread;
    QString m_draft;
    bool m_isLoading = false;
    bool m_isSending = false;
    std::unique_ptr<LexoError> m_lastError;
    Area m_area = Area::empty;
    // The sheet shows: between appear() and disappear().
    bool m_onScreen = false;
    // Bumped by reset: work started before it drops its result.
    quint64 m_epoch = 0;
};

} // namespace lexo
