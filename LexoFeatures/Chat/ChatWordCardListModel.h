#pragma once

#include "LexoDesignSystem/models/KeyedListModel.h"
#include "LexoFeatures/Chat/OpenWordCard.h"

#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The opened word cards as the card strip lists them, oldest first, one row per card ("card", the
// card as a plain object; "word", its identity). A new list is applied by word: a card that loads
// or saves is one row's dataChanged, so the strip keeps its place and each card its view state.
class ChatWordCardListModel : public lexo::KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the chat view model")

public:
    enum Role {
        CardRole = Qt::UserRole + 1,
        WordRole,
    };

    explicit ChatWordCardListModel(QObject *parent = nullptr);

    // word, state ("loading", "loaded", "failed"), result (the translation's JSON object, or null),
    // saveState ("idle", "saving", "saved", "alreadyIn", "failed"), groupName, groupID and unitID
    // (or null).
    [[nodiscard]] static QVariantMap cardValue(const OpenWordCard &card);

    void setCards(const QList<OpenWordCard> &cards);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<OpenWordCard> m_cards;
};

} // namespace lexo
