/*
 * Keeps the messages as model rows and removes them by coroutine timers. Posting ends in present,
 * which appends a row and starts its timer, unless standingError finds a toast to renew. Rows
 * leave only through dismiss, whether a timer, a replacement or an action calls it. Each timer
 * shares a bool with m_dismissTasks; cancelling sets that bool and lets the wait run out with no
 * effect.
 */
#include "LexoDesignSystem/feedback/FeedbackCenter.h"

#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoPlatform/Clock.h"

#include <QPointer>

namespace lexo {

namespace {

// The pointer, flag and id are taken by value so that they live in the coroutine across the wait.
// Both the flag and the guarded pointer are checked after it, since the message may have been
// dismissed or the centre destroyed meanwhile.
QCoro::Task<> dismissAfter(QPointer<FeedbackCenter> center, Clock &clock, std::shared_ptr<bool> cancelled, QUuid id,
    std::chrono::milliseconds delay)
{
    co_await clock.sleepFor(delay);
    if (*cancelled || !center)
        co_return;
    center->dismiss(id);
}

Feedback make(FeedbackTone tone, FeedbackLevel level, const QString &message, LexoIcon::Icon icon, const QColor &color)
{
    Feedback feedback;
    feedback.tone = tone;
    feedback.level = level;
    feedback.message = message;
    feedback.icon = icon;
    feedback.iconColor = color;
    return feedback;
}

} // namespace

FeedbackCenter::FeedbackCenter(Clock &clock, QObject *parent)
    : QAbstractListModel(parent)
    , m_clock(clock)
{
}

QUuid FeedbackCenter::present(Feedback feedback)
{
    // Read first, because feedback is moved into the list below.
    const QUuid id = feedback.id;
    // Returns before the key is looked at, so a silent message replaces nothing.
    if (feedback.level == FeedbackLevel::silent)
        return id;
    if (feedback.replaceKey) {
        // dismiss edits m_active, so the loop walks a copy, which also keeps entry.id valid during
        // the call.
        const QList<Feedback> snapshot = m_active;
        for (const Feedback &entry : snapshot) {
            if (entry.replaceKey == feedback.replaceKey)
                dismiss(entry.id);
        }
    }
    std::optional<std::chrono::milliseconds> delay;
    // A sticky message gets no delay even when it carries a duration.
    if (!feedback.sticky)
        delay = feedback.duration ? feedback.duration : autoDismissDuration(feedback.level);

    const int row = int(m_active.size());
    beginInsertRows({}, row, row);
    m_active.append(std::move(feedback));
    endInsertRows();
    Q_EMIT countChanged();

    // Started after the row is in, so that even a wait that ends at once finds its message.
    if (delay)
        startTimer(id, *delay);
    return id;
}

void FeedbackCenter::startTimer(const QUuid &id, std::chrono::milliseconds delay)
{
    auto cancelled = std::make_shared<bool>(false);
    // This overwrites an earlier flag for the id without setting it, so a caller that restarts a
    // timer must cancel the old one first.
    m_dismissTasks.insert(id, cancelled);
    dismissAfter(QPointer<FeedbackCenter>(this), m_clock, cancelled, id, delay);
}

void FeedbackCenter::dismiss(const QUuid &id)
{
    // take also drops the entry, so a timer that has run out leaves none behind; a message without
    // a timer yields a null pointer.
    if (const auto task = m_dismissTasks.take(id))
        *task = true;
    bool removed = false;
    // Backwards, so that a removal does not shift the rows still to be checked.
    for (int row = int(m_active.size()) - 1; row >= 0; --row) {
        if (m_active[row].id != id)
            continue;
        beginRemoveRows({}, row, row);
        m_active.removeAt(row);
        endRemoveRows();
        removed = true;
    }
    if (removed)
        Q_EMIT countChanged();
}

void FeedbackCenter::toast(const QString &message, LexoIcon::Icon icon, const QColor &iconColor, FeedbackTone tone)
{
    present(make(tone, FeedbackLevel::toast, message, icon, iconColor));
}

void FeedbackCenter::success(const QString &message, LexoIcon::Icon icon)
{
    toast(message, icon, LexoColor::primary(), FeedbackTone::success);
}

void FeedbackCenter::error(const QString &message, LexoIcon::Icon icon)
{
    toast(message, icon, LexoColor::danger(), FeedbackTone::error);
}

void FeedbackCenter::standingError(const QString &message, LexoIcon::Icon icon)
{
    for (const Feedback &entry : std::as_const(m_active)) {
        // The icon is not compared, so a renewed toast keeps the one it was first shown with.
        if (entry.message != message || entry.tone != FeedbackTone::error || entry.level != FeedbackLevel::toast
            || entry.sticky)
            continue;
        // Chosen as in present, so the toast gets its full time again: with a duration of 5000 ms,
        // renewed after 4000, it stays another 5000.
        const std::optional<std::chrono::milliseconds> delay
            = entry.duration ? entry.duration : autoDismissDuration(entry.level);
        // Without this the old wait would still remove the toast at its first deadline.
        if (const auto task = m_dismissTasks.take(entry.id))
            *task = true;
        if (delay)
            startTimer(entry.id, *delay);
        return;
    }
    error(message, icon);
}

void FeedbackCenter::presentInline(
    const QString &message, LexoIcon::Icon icon, const std::optional<QString> &replaceKey)
{
    Feedback feedback = make(FeedbackTone::info, FeedbackLevel::inline_, message, icon, LexoColor::primary());
    feedback.replaceKey = replaceKey;
    present(std::move(feedback));
}

QUuid FeedbackCenter::presentUndo(const QString &message, std::function<void()> undo)
{
    Feedback feedback = make(FeedbackTone::info, FeedbackLevel::toast, message, LexoIcon::trash, LexoColor::danger());
    feedback.action = FeedbackAction { QStringLiteral("撤销"), std::move(undo) };
    feedback.sticky = true;
    return present(std::move(feedback));
}

void FeedbackCenter::runAction(const QString &id)
{
    const QUuid uuid = QUuid::fromString(id);
    for (const Feedback &entry : std::as_const(m_active)) {
        // A message without an action is passed over and stays in the list.
        if (entry.id != uuid || !entry.action)
            continue;
        // Copied first: the handler may post or dismiss messages.
        const std::function<void()> handler = entry.action->handler;
        if (handler)
            handler();
        // Removed by id rather than by row, since the handler may have shifted the rows or already
        // dismissed this message.
        dismiss(uuid);
        // The loop must end here, because the list it walks may have changed.
        return;
    }
}

int FeedbackCenter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_active.size());
}

QVariant FeedbackCenter::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Feedback &entry = m_active[index.row()];
    switch (role) {
    case IdRole:
        return entry.id.toString(QUuid::WithoutBraces);
    case ToneRole:
        return int(entry.tone);
    case LevelRole:
        return rawValue(entry.level);
    case Qt::DisplayRole:
    case MessageRole:
        return entry.message;
    case SymbolRole:
        return rawValue(entry.icon);
    case IconColorRole:
        return entry.iconColor;
    case ActionLabelRole:
        return entry.action ? entry.action->label : QString();
    case HasActionRole:
        return entry.action.has_value();
    case DrawnRole:
        // Messages of other levels still hold a row and count in count.
        return entry.level == FeedbackLevel::inline_ || entry.level == FeedbackLevel::toast;
    default:
        return {};
    }
}

QHash<int, QByteArray> FeedbackCenter::roleNames() const
{
    return {
        { IdRole, "feedbackId" },
        { ToneRole, "tone" },
        { LevelRole, "level" },
        { MessageRole, "message" },
        { SymbolRole, "symbol" },
        { IconColorRole, "iconColor" },
        { ActionLabelRole, "actionLabel" },
        { HasActionRole, "hasAction" },
        { DrawnRole, "drawn" },
    };
}

} // namespace lexo
