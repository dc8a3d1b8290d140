/*
 * Shows the opened word cards to QML as a flat list keyed by word. ChatWordCards hands in its
 * whole list after a change, and cardValue gives a row the same shape as the current card shown
 * outside the list.
 */
#include "LexoFeatures/Chat/ChatWordCardListModel.h"

namespace lexo {

ChatWordCardListModel::ChatWordCardListModel(QObject *parent)
    : KeyedListModel(parent)
{
}

QVariantMap ChatWordCardListModel::cardValue(const OpenWordCard &card)
{
    // The kinds cross to QML as plain ints, which match the model's own enums by the static
    // asserts in the header.
    QVariantMap value {
        { QStringLiteral("word"), card.word },
        { QStringLiteral("state"), int(card.state.kind()) },
        { QStringLiteral("saveState"), int(card.saveState.kind()) },
        { QStringLiteral("groupName"), card.saveState.groupName() },
        { QStringLiteral("groupID"), card.saveState.groupID() },
    };
    value.insert(QStringLiteral("result"),
        card.state.result() ? QVariant(card.state.result()->toJson().toVariantMap()) : QVariant());
    // The key is present without a unit id too, holding an invalid QVariant.
    value.insert(QStringLiteral("unitID"), card.saveState.unitID() ? QVariant(*card.saveState.unitID()) : QVariant());
    return value;
}

void ChatWordCardListModel::setCards(const QList<OpenWordCard> &cards)
{
    // Words must be unique for this key to work; ChatWordCards::openWord appends a word only when
    // no card has it.
    applyKeyed(m_cards, cards, [](const OpenWordCard &card) { return card.word; });
}

int ChatWordCardListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant ChatWordCardListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const OpenWordCard &card = m_cards.at(index.row());
    if (role == CardRole)
        return cardValue(card);
    if (role == WordRole || role == Qt::DisplayRole)
        return card.word;
    return {};
}

QHash<int, QByteArray> ChatWordCardListModel::roleNames() const
{
    return {
        { CardRole, "card" },
        { WordRole, "word" },
    };
}

} // namespace lexo
