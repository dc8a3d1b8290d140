/*
 * Offers three ways to share a group and runs the chosen one. The region decides the order of the
 * actions, and with it which one is primary and what the sharing popup receives. A press arrives
 * in share() as a name, is matched back to an action and runs as a coroutine that first creates
 * the share and then copies text or requests the popup. The working action doubles as the lock
 * against a second run, and the steps after the creation use local copies because the sheet may be
 * gone.
 */
#include "LexoFeatures/Sharing/ShareLibrarySheetState.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Sharing/LibrarySharing.h"
#include "domain/core/RawEnum.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>
#include <QVariantMap>

namespace lexo {

ShareLibrarySheetState::ShareLibrarySheetState(QObject *parent)
    : QObject(parent)
{
}

// The order matters: the buttons appear in this sequence and actionVariant takes the first entry
// as the primary one.
QList<ShareLibrarySheetState::WorkingAction> ShareLibrarySheetState::regionActions(LexoRegion region)
{
    if (region == LexoRegion::cn)
        return { WorkingAction::copyText, WorkingAction::copyURL, WorkingAction::systemShare };
    return { WorkingAction::copyURL, WorkingAction::copyText, WorkingAction::systemShare };
}

// These names go out to QML in actionsValue and come back through share(), which compares against
// them, so both directions depend on this one mapping.
QString ShareLibrarySheetState::actionName(WorkingAction action)
{
    if (action == WorkingAction::copyText)
        return QStringLiteral("copyText");
    if (action == WorkingAction::copyURL)
        return QStringLiteral("copyURL");
    return QStringLiteral("systemShare");
}

QString ShareLibrarySheetState::actionLabel(WorkingAction action)
{
    if (action == WorkingAction::copyText)
        return LexoTexts::string(QStringLiteral("sharing.copyCode"));
    if (action == WorkingAction::copyURL)
        return LexoTexts::string(QStringLiteral("common.copyLink"));
    return LexoTexts::string(QStringLiteral("sharing.moreWays"));
}

QString ShareLibrarySheetState::actionVariant(WorkingAction action, LexoRegion region)
{
    if (action == WorkingAction::systemShare)
        return QStringLiteral("ghost");
    // For intl, copyURL is first and so "primary", and copyText is "secondary"; for cn the two
    // swap.
    return regionActions(region).constFirst() == action ? QStringLiteral("primary") : QStringLiteral("secondary");
}

QString ShareLibrarySheetState::summaryLine(const QString &name, std::optional<qint64> wordCount)
{
    return LexoTexts::formatted(
        QStringLiteral("sharing.summaryLine"), { name, QString::number(wordCount.value_or(0)) });
}

QStringList ShareLibrarySheetState::shareItems(const ShareLibraryResult &result, LexoRegion region)
{
    QStringList items { result.shareText };
    if (region == LexoRegion::intl) {
        const QUrl link(result.url, QUrl::StrictMode);
        // A string without a scheme, such as "abc/def", can be a valid QUrl but is relative, so it
        // is left out and the list holds only the text.
        if (link.isValid() && !link.isRelative())
            items.append(link.toString());
    }
    return items;
}

void ShareLibrarySheetState::setSharing(LibrarySharing *sharing)
{
    if (sharing == m_sharing)
        return;
    m_sharing = sharing;
    Q_EMIT sharingChanged();
}

// Id, name and word count share one signal, so a change to any of them makes the summary line
// refresh, and setting all three can emit it three times.
void ShareLibrarySheetState::setGroupId(const QString &id)
{
    if (id == m_groupId)
        return;
    m_groupId = id;
    Q_EMIT groupChanged();
}

void ShareLibrarySheetState::setGroupName(const QString &name)
{
    if (name == m_groupName)
        return;
    m_groupName = name;
    Q_EMIT groupChanged();
}

void ShareLibrarySheetState::setWordCount(int count)
{
    if (count == m_wordCount)
        return;
    m_wordCount = count;
    Q_EMIT groupChanged();
}

void ShareLibrarySheetState::setRegion(LexoRegion region)
{
    if (region == m_region)
        return;
    m_region = region;
    Q_EMIT regionChanged();
}

QString ShareLibrarySheetState::regionName() const
{
    return rawValue(m_region);
}

void ShareLibrarySheetState::setRegionName(const QString &name)
{
    // A name that matches no region falls back to intl, which is also the initial value.
    setRegion(fromRawValue<LexoRegion>(name).value_or(LexoRegion::intl));
}

void ShareLibrarySheetState::setSingleUse(bool singleUse)
{
    if (singleUse == m_singleUse)
        return;
    m_singleUse = singleUse;
    Q_EMIT singleUseChanged();
}

QVariantList ShareLibrarySheetState::actionsValue() const
{
    QVariantList list;
    for (const WorkingAction action : regionActions(m_region)) {
        list.append(QVariantMap { { QStringLiteral("action"), actionName(action) },
            { QStringLiteral("label"), actionLabel(action) },
            { QStringLiteral("variant"), actionVariant(action, m_region) } });
    }
    return list;
}

void ShareLibrarySheetState::share(const QString &action)
{
    // An unknown name matches no candidate and does nothing.
    for (const WorkingAction candidate : regionActions(m_region)) {
        if (actionName(candidate) == action) {
            (void)runShare(candidate);
            return;
        }
    }
}

QCoro::Task<> ShareLibrarySheetState::runShare(WorkingAction action)
{
    // Checked and set without a suspension in between, so two quick presses cannot create two
    // shares.
    if (m_working || !m_sharing)
        co_return;
    setWorking(action);
    // What the rest needs once the sheet may be gone: the toast, copy and popup still happen.
    const QPointer<ShareLibrarySheetState> self(this);
    const QPointer<LibrarySharing> sharing(m_sharing);
    // Read before suspending, so the popup items follow the region in force at the press, even if
    // the property changes or the sheet is destroyed.
    const LexoRegion region = m_region;
    // Group id and lifetime are read here, before the wait; changes made later do not affect this
    // share. No try block is needed because createShare reports its own failure and returns an
    // empty result.
    QCoro::Task<std::optional<ShareLibraryResult>> creating = sharing->createShare(m_groupId, m_singleUse);
    const std::optional<ShareLibraryResult> result = co_await std::move(creating);
    if (!result) {
        // Going idle without emitting dismissed keeps the sheet open, so the user can press again.
        if (self)
            self->setWorking(std::nullopt);
        co_return;
    }
    if (action == WorkingAction::systemShare) {
        const QStringList items = shareItems(*result, region);
        // The sheet is told to close before the popup is requested. The request is emitted by the
        // sharing object, which can outlive the sheet.
        if (self)
            Q_EMIT self->dismissed();
        if (sharing)
            Q_EMIT sharing->sharingPickerRequested(items);
    } else {
        const bool text = action == WorkingAction::copyText;
        // The clipboard belongs to the application, so the copy works without the sheet. The link
        // is copied as received, without the URL check that shareItems makes.
        QGuiApplication::clipboard()->setText(text ? result->shareText : result->url);
        // Covers both a sharing object that is gone and one without a feedback centre; the copy
        // then happens without a toast.
        if (FeedbackCenter *feedback = sharing ? sharing->feedbackCenter() : nullptr) {
            feedback->success(
                LexoTexts::string(text ? QStringLiteral("sharing.codeCopied") : QStringLiteral("sharing.linkCopied")),
                LexoIcon::check);
        }
        if (self)
            Q_EMIT self->dismissed();
    }
    // Checked anew because a handler of dismissed may have deleted the sheet. Clearing the action
    // last keeps further presses locked out while the sheet closes.
    if (self)
        self->setWorking(std::nullopt);
}

void ShareLibrarySheetState::setWorking(std::optional<WorkingAction> working)
{
    if (working == m_working)
        return;
    m_working = working;
    Q_EMIT workingChanged();
}

} // namespace lexo
