#pragma once

#include "LexoDesignSystem/models/KeyedListModel.h"
#include "LexoServices/account/FeedbackMessage.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The conversation as QML lists it, one row per message in the model's order, each row one
// `FeedbackMessageItem` ("message"). A new list is applied by message id, never as a reset.
class FeedbackMessageListModel : public lexo::KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the feedback view model")

public:
    enum Role {
        MessageRole = Qt::UserRole + 1,
        IdRole,
    };

    explicit FeedbackMessageListModel(QObject *parent = nullptr);

    [[nodiscard]] const QList<FeedbackMessage> &messages() const { return m_messages; }
    void setMessages(const QList<FeedbackMessage> &messages);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<FeedbackMessage> m_messages;
};

} // namespace lexo
