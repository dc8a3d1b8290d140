#pragma once

#include "LexoDesignSystem/feedback/Feedback.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace lexo {

class Clock;

// The messages a screen shows now, oldest first, with their dismiss timers on the clock. One centre
// per posting screen, owned by the composition root and reached through the screen's view model;
// FeedbackHost draws it. View models post through the convenience operations.
class FeedbackCenter final : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        ToneRole,
        LevelRole,
        MessageRole,
        SymbolRole,
        IconColorRole,
        ActionLabelRole,
        HasActionRole,
        DrawnRole,
    };

    // The clock must outlive every timer this centre starts.
    explicit FeedbackCenter(Clock &clock, QObject *parent = nullptr);

    // Shows `feedback` (a silent one is only given back its id) and starts its timer.
    QUuid present(Feedback feedback);
    // Cancels the message's timer and removes it; an unknown id changes nothing.
    void dismiss(const QUuid &id);

    void toast(const QString &message, LexoIcon::Icon icon, const QColor &iconColor, FeedbackTone tone);
    void success(const QString &message, LexoIcon::Icon icon);
    void error(const QString &message, LexoIcon::Icon icon);
    // An error toast told as often as it happens but shown once: while a toast of the same message
    // stands, that one stays and its time on screen begins anew instead of a second joining it.
    void standingError(const QString &message, LexoIcon::Icon icon);
    void presentInline(
        const QString &message, LexoIcon::Icon icon, const std::optional<QString> &replaceKey = std::nullopt);
    // A sticky undo offer ("撤销"); the caller dismisses it by the id when its undo window closes.
    QUuid presentUndo(const QString &message, std::function<void()> undo);

    [[nodiscard]] const QList<Feedback> &active() const { return m_active; }
    [[nodiscard]] bool hasDismissTask(const QUuid &id) const { return m_dismissTasks.contains(id); }
    [[nodiscard]] int dismissTaskCount() const { return int(m_dismissTasks.size()); }
    [[nodiscard]] int count() const { return int(m_active.size()); }

    // From the toast's button: runs the action's handler, then removes the message.
    Q_INVOKABLE void runAction(const QString &id);
    Q_INVOKABLE void dismiss(const QString &id) { dismiss(QUuid::fromString(id)); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    void startTimer(const QUuid &id, std::chrono::milliseconds delay);

    Clock &m_clock;
    QList<Feedback> m_active;
    // A pending timer per message: set to true to cancel it.
    QHash<QUuid, std::shared_ptr<bool>> m_dismissTasks;
};

} // namespace lexo
