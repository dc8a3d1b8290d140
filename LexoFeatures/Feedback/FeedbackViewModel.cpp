/*
 * Runs loads and sends of one conversation as coroutines and turns their outcomes into properties
 * for the screen. Both go through runRequest, which raises a busy flag, clears the last error,
 * waits, and then stores either the result or the failure. The epoch is shared with reset and
 * tells a request whether it still counts. The area is derived: changes of loading, error and
 * message count lead to updateArea, so the order of the setters decides which areas the user sees
 * in passing.
 */
#include "LexoFeatures/Feedback/FeedbackViewModel.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoServices/account/Feedbacking.h"
#include "LexoServices/identity/SessionOnDemand.h"
#include "LexoServices/streams/Detached.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/SyncError.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace lexo {

namespace {

std::unique_ptr<LexoError> feedbackError(const std::exception_ptr &failure)
{
    return caughtError(failure, &SyncError::unknown);
}

} // namespace

FeedbackViewModel::FeedbackViewModel(
    Feedbacking &service, SessionOnDemand &session, CrashReporter &crashReporter, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_session(session)
    , m_crashReporter(crashReporter)
    , m_messageList(new FeedbackMessageListModel(this))
{
    connect(this, &FeedbackViewModel::isLoadingChanged, this, &FeedbackViewModel::updateArea);
    connect(this, &FeedbackViewModel::lastErrorChanged, this, &FeedbackViewModel::updateArea);
    connect(m_messageList, &KeyedListModel::countChanged, this, &FeedbackViewModel::updateArea);
}

FeedbackViewModel::~FeedbackViewModel() = default;

void FeedbackViewModel::setDraft(const QString &draft)
{
    if (draft == m_draft)
        return;
    // Taken before the change so that updateCanSend signals only a flip: with no send running,
    // going from "" to "a" signals, from "a" to "ab" does not.
    const bool couldSend = canSend();
    m_draft = draft;
    Q_EMIT draftChanged();
    updateCanSend(couldSend);
}

bool FeedbackViewModel::canSend() const
{
    return !m_isSending && !m_draft.trimmed().isEmpty();
}

void FeedbackViewModel::updateArea()
{
    const Area area = m_messageList->count() > 0 ? Area::list
        : m_isLoading                            ? Area::loading
        : m_lastError                            ? Area::error
                                                 : Area::empty;
    if (area == m_area)
        return;
    m_area = area;
    Q_EMIT areaChanged();
}

ErrorState FeedbackViewModel::lastErrorState() const
{
    return m_lastError ? ErrorState::of(*m_lastError) : ErrorState {};
}

void FeedbackViewModel::askForSession()
{
    if (!m_session.hasSession())
        m_session.sessionNeeded();
}

void FeedbackViewModel::load()
{
    askForSession();
    QCoro::Task<> running = runLoad();
    Q_UNUSED(running) // the fields report how it ends
}

void FeedbackViewModel::send()
{
    askForSession();
    QCoro::Task<> running = runSend();
    Q_UNUSED(running) // the fields report how it ends
}

void FeedbackViewModel::appear()
{
    m_onScreen = true;
    if (!m_thread)
        load();
}

void FeedbackViewModel::sessionCame()
{
    // Each condition rules out a needless load: the sheet is hidden, the thread is there, a load
    // is running, or the failure was not a missing session.
    if (m_onScreen && !m_thread && !m_isLoading && m_lastError && isMissingSession(*m_lastError))
        load();
}

template <typename Result, typename Apply>
QCoro::Task<> FeedbackViewModel::runRequest(
    std::function<QCoro::Task<Result>()> start, void (FeedbackViewModel::*setBusy)(bool), Apply apply)
{
    (this->*setBusy)(true);
    // Cleared after the busy flag is up: with no messages, a repeated load goes from error
    // straight to loading, without passing empty.
    setLastError(nullptr);
    // Kept in the coroutine across the wait: a load started at epoch 0 finds 1 after a reset and
    // drops its outcome.
    const quint64 epoch = m_epoch;
    QPointer<FeedbackViewModel> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<Result> request = start();
        Result result = co_await std::move(request);
        // self is tested first, since the model may be gone by now. A stale request leaves the
        // busy flag alone too: reset has lowered it, and a newer request may have raised it again.
        if (!self || self->m_epoch != epoch)
            co_return;
        // Applied while the flag is still up, so a first load that brings messages goes from
        // loading to list, and canSend stays false while a send clears the draft.
        apply(*self, std::move(result));
        (self->*setBusy)(false);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->m_epoch != epoch)
        co_return;
    // Stored before the flag drops, so with no messages the area moves from loading to error
    // without showing empty.
    self->setLastError(feedbackError(failure));
    (self->*setBusy)(false);
}

QCoro::Task<> FeedbackViewModel::runLoad()
{
    Feedbacking *service = &m_service;
    CrashReporter *crashReporter = &m_crashReporter;
    QCoro::Task<> loading = runRequest<FeedbackThreadResponse>([service] { return service->openMyThread(); },
        &FeedbackViewModel::setIsLoading,
        [service, crashReporter](FeedbackViewModel &model, FeedbackThreadResponse response) {
            // Copied first, as the next line moves the thread out of the response.
            const QString threadId = response.thread.id;
            model.setThread(std::move(response.thread));
            model.setMessages(response.messages);
            // Not awaited: the load ends without it, and its failure changes nothing the user sees.
            (void)detached(service->markRead(threadId), *crashReporter, LexoLog::network(),
                QStringLiteral("Feedback thread mark read"));
        });
    co_await std::move(loading);
}

QCoro::Task<> FeedbackViewModel::runSend()
{
    const QString text = m_draft.trimmed();
    // canSend does not look at the thread, so it is tested here, before its id is read.
    if (text.isEmpty() || !m_thread || m_isSending)
        co_return;
    Feedbacking *service = &m_service;
    const QString threadId = m_thread->id;
    QCoro::Task<> sending = runRequest<FeedbackMessage>(
        [service, threadId, text] { return service->sendMessage(threadId, text); }, &FeedbackViewModel::setIsSending,
        [](FeedbackViewModel &model, FeedbackMessage stored) {
            QList<FeedbackMessage> messages = model.messages();
            messages.append(std::move(stored));
            model.setMessages(messages);
            model.setDraft(QString());
        });
    co_await std::move(sending);
}

void FeedbackViewModel::reset()
{
    // Raised before the setters signal, so a request started in answer to one of them belongs to
    // the new epoch.
    ++m_epoch;
    // The work and its failure go before the messages, so the area turns empty in one step.
    setIsLoading(false);
    setIsSending(false);
    setLastError(nullptr);
    setThread(std::nullopt);
    setMessages({});
    setDraft(QString());
}

QCoro::Task<> FeedbackViewModel::resetForSignOut()
{
    reset();
    co_return;
}

void FeedbackViewModel::setThread(std::optional<FeedbackThread> thread)
{
    m_thread = std::move(thread);
    Q_EMIT threadChanged();
}

void FeedbackViewModel::setMessages(const QList<FeedbackMessage> &messages)
{
    m_messageList->setMessages(messages);
}

void FeedbackViewModel::setIsLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void FeedbackViewModel::setIsSending(bool sending)
{
    if (sending == m_isSending)
        return;
    const bool couldSend = canSend();
    m_isSending = sending;
    Q_EMIT isSendingChanged();
    updateCanSend(couldSend);
}

void FeedbackViewModel::setLastError(std::unique_ptr<LexoError> error)
{
    m_lastError = std::move(error);
    // Signalled without comparing, so clearing an absent error signals too; updateArea stays quiet
    // when the area is the same.
    Q_EMIT lastErrorChanged();
}

void FeedbackViewModel::updateCanSend(bool before)
{
    if (canSend() != before)
        Q_EMIT canSendChanged();
}

} // namespace lexo
