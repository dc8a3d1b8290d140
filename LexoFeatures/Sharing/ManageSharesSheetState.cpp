/*
 * Loads the user's shares, formats them as rows and revokes one after a confirmation. A revocation
 * goes through requestRevoke, which remembers the share, then confirmRevoke, which hands it to
 * runRevoke; that calls the server and reloads the list. A failed load or revocation sets the
 * error and keeps the list loaded before. The coroutines hold guarded pointers to the sheet and
 * the sharing object and test them after suspending, since either may be gone by then.
 */
#include "LexoFeatures/Sharing/ManageSharesSheetState.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Sharing/LibrarySharing.h"
#include "LexoFeatures/Sharing/ShareCountText.h"
#include "LexoPlatform/ErrorState.h"
#include "LexoPlatform/LexoLog.h"

#include <QSet>
#include <QVariantMap>

namespace lexo {

ManageSharesSheetState::ManageSharesSheetState(QObject *parent)
    : QObject(parent)
{
}

QString ManageSharesSheetState::statusLabel(const QString &status)
{
    if (status == u"active")
        return LexoTexts::string(QStringLiteral("sharing.statusActive"));
    if (status == u"revoked")
        return LexoTexts::string(QStringLiteral("sharing.statusRevoked"));
    if (status == u"expired")
        return LexoTexts::string(QStringLiteral("sharing.statusExpired"));
    if (status == u"exhausted")
        return LexoTexts::string(QStringLiteral("sharing.statusExhausted"));
    // A status this build does not know: a plain word for the user, the raw value once in the log.
    static QSet<QString> logged;
    // The set is static, so it is shared by all sheets and lasts as long as the process; reloading
    // the same unknown status does not log it again.
    if (!logged.contains(status)) {
        logged.insert(status);
        LexoLog::notice(LexoLog::app(), u"Share status not known · %{public}s", { status });
    }
    return LexoTexts::string(QStringLiteral("sharing.statusUnknown"));
}

QString ManageSharesSheetState::codeLine(const ShareMineItem &share)
{
    // With code "AB12" and a limit of 1, the parts are "#AB12#" and the single-use text. Any other
    // limit leaves a single part, and join then adds no separator.
    QStringList parts { share.code ? QString(u'#' % *share.code % u'#')
                                   : LexoTexts::string(QStringLiteral("sharing.legacyLink")) };
    if (share.maxImports == 1.0)
        parts.append(LexoTexts::string(QStringLiteral("sharing.singleUse")));
    return parts.join(QStringLiteral(" · "));
}

QString ManageSharesSheetState::countsLine(const ShareMineItem &share)
{
    return LexoTexts::formatted(QStringLiteral("sharing.countsLine"),
        { statusLabel(share.status), ShareCountText::of(share.importCount), ShareCountText::of(share.viewCount) });
}

QString ManageSharesSheetState::shareReference(const ShareMineItem &share)
{
    // The token is used only when the code is absent; a code that is present wins even if it is
    // empty.
    return share.code.value_or(share.token);
}

void ManageSharesSheetState::setSharing(LibrarySharing *sharing)
{
    if (sharing == m_sharing)
        return;
    m_sharing = sharing;
    Q_EMIT sharingChanged();
}

QString ManageSharesSheetState::confirmTitle() const
{
    return m_confirmingRevoke
        ? LexoTexts::formatted(QStringLiteral("sharing.revokeQuestion"), { m_confirmingRevoke->libraryName })
        : QString();
}

QVariantList ManageSharesSheetState::sharesValue() const
{
    QVariantList list;
    // Before the first successful load this gives an empty list, the same as for a user without
    // shares. The loaded property tells the two cases apart.
    for (const ShareMineItem &share : m_shares.value_or(QList<ShareMineItem>())) {
        list.append(QVariantMap { { QStringLiteral("shareId"), share.shareId },
            { QStringLiteral("libraryName"), share.libraryName }, { QStringLiteral("codeLine"), codeLine(share) },
            { QStringLiteral("countsLine"), countsLine(share) }, { QStringLiteral("active"), isActive(share) } });
    }
    return list;
}

void ManageSharesSheetState::loadShares()
{
    (void)runLoadShares();
}

QCoro::Task<> ManageSharesSheetState::runLoadShares()
{
    const QPointer<ManageSharesSheetState> self(this);
    const QPointer<LibrarySharing> sharing(m_sharing);
    if (!sharing)
        co_return;
    std::optional<QList<ShareMineItem>> shares;
    std::optional<ErrorState> failure;
    try {
        QCoro::Task<ShareMineResult> listing = sharing->listMyShares();
        // Only the list is kept from the result. It goes into a local first, so an exception
        // leaves m_shares untouched.
        shares = (co_await std::move(listing)).shares;
    } catch (...) {
        failure = errorState(std::current_exception())
                      .toldAs(LexoTexts::string(QStringLiteral("sharing.loadSharesFailed")));
    }
    if (!self)
        co_return;
    if (failure) {
        setError(failure);
        co_return;
    }
    // The list is replaced as a whole, and the error is cleared only after a load has succeeded,
    // so an earlier message stays up while the request runs.
    m_shares = std::move(shares);
    Q_EMIT sharesChanged();
    setError(std::nullopt);
}

void ManageSharesSheetState::requestRevoke(const QString &shareId)
{
    // No new question is asked while a revocation runs or before a list has been loaded.
    if (!m_revokingID.isEmpty() || !m_shares)
        return;
    // as_const keeps the loop from detaching the shared QList. An unknown id or a share that is no
    // longer active matches nothing and leaves the question as it was.
    for (const ShareMineItem &share : std::as_const(*m_shares)) {
        if (share.shareId == shareId && isActive(share)) {
            // A copy, so the question keeps its share even if a reload replaces the list while the
            // user decides.
            m_confirmingRevoke = share;
            Q_EMIT confirmingChanged();
            return;
        }
    }
}

void ManageSharesSheetState::confirmRevoke()
{
    // Taking the share out before anything else closes the question at once, so a second
    // confirmation finds nothing and cannot start another revocation.
    const std::optional<ShareMineItem> pending = std::exchange(m_confirmingRevoke, std::nullopt);
    if (pending) {
        Q_EMIT confirmingChanged();
        (void)runRevoke(*pending);
    }
}

void ManageSharesSheetState::cancelRevoke()
{
    if (!m_confirmingRevoke)
        return;
    m_confirmingRevoke.reset();
    Q_EMIT confirmingChanged();
}

// The share is taken by value because the caller's copy ends when this coroutine first suspends,
// while its id and reference are needed inside.
QCoro::Task<> ManageSharesSheetState::runRevoke(ShareMineItem share)
{
    const QPointer<ManageSharesSheetState> self(this);
    const QPointer<LibrarySharing> sharing(m_sharing);
    if (!sharing)
        co_return;
    // From here requestRevoke refuses new questions, until the id is cleared again on whichever
    // path ends this coroutine with the sheet still alive.
    setRevokingID(share.shareId);
    std::optional<ErrorState> failure;
    try {
        QCoro::Task<void> revoking = sharing->revokeShare(shareReference(share));
        co_await std::move(revoking);
    } catch (...) {
        failure
            = errorState(std::current_exception()).toldAs(LexoTexts::string(QStringLiteral("sharing.revokeFailed")));
    }
    // The toast comes before the check on self, so a completed revocation is reported even if the
    // sheet has been closed.
    if (!failure && sharing) {
        if (FeedbackCenter *feedback = sharing->feedbackCenter())
            feedback->success(LexoTexts::string(QStringLiteral("sharing.revokedDone")), LexoIcon::check);
    }
    if (!self)
        co_return;
    if (failure) {
        setError(failure);
        // A failed revocation skips the reload, so its message is not cleared by a successful
        // load.
        setRevokingID(QString());
        co_return;
    }
    // The id stays set during the reload, so the row is marked as being revoked until the new list
    // is in. If the reload fails, its own error is shown and the old rows remain.
    co_await runLoadShares();
    // The reload suspends too, so the sheet has to be checked a second time.
    if (self)
        setRevokingID(QString());
}

void ManageSharesSheetState::setError(const std::optional<ErrorState> &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void ManageSharesSheetState::setRevokingID(const QString &id)
{
    if (id == m_revokingID)
        return;
    m_revokingID = id;
    Q_EMIT revokingIDChanged();
}

} // namespace lexo
