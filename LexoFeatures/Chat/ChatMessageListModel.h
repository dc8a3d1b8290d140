#pragma once

#include "LexoFeatures/Chat/ChatMessage.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The conversation as QML lists it, one row per message in display order. A new list is applied by
// message id: rows that went are removed, rows that are new are inserted, a row whose content
// changed (a text delta, the end of streaming) reports one dataChanged; never a reset, so the rows
// that stay keep their delegates.
class ChatMessageListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the chat view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        KindRole,
        TextRole,
        CodeRole,
        IsStreamingRole,
        IsRetryableRole,
    };

    explicit ChatMessageListModel(QObject *parent = nullptr);

    [[nodiscard]] const QList<ChatMessage> &messages() const { return m_messages; }
    [[nodiscard]] int count() const { return int(m_messages.size()); }
    // Brings the rows to `messages` by id. Messages keep their order relative to each other.
    void setMessages(const QList<ChatMessage> &messages);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<ChatMessage> m_messages;
};

} // namespace lexo
