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
    // Both enums have a failed case, so QML reads them only through their enum's name.
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")

public:
    // A card's lookup and save states as its delegate reads them by name
    // (`ChatWordCardListModel.State.loaded`), case for case OpenWordCard::State::Kind and
    // ChatCardSaveState::Kind.
    enum class State { loading, loaded, failed };
    Q_ENUM(State)
    enum class SaveState { idle, saving, saved, alreadyIn, failed };
    Q_ENUM(SaveState)

    enum Role {
        CardRole = Qt::UserRole + 1,
        WordRole,
    };

    explicit ChatWordCardListModel(QObject *parent = nullptr);

    // word, state (a State), result (the translation's JSON object, or null), saveState (a
    // SaveState), groupName, groupID and unitID (or null).
    [[nodiscard]] static QVariantMap cardValue(const OpenWordCard &card);

    [[nodiscard]] const QList<OpenWordCard> &cards() const { return m_cards; }
    void setCards(const QList<OpenWordCard> &cards);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<OpenWordCard> m_cards;
};

static_assert(int(ChatWordCardListModel::State::loading) == int(OpenWordCard::State::Kind::loading)
    && int(ChatWordCardListModel::State::loaded) == int(OpenWordCard::State::Kind::loaded)
    && int(ChatWordCardListModel::State::failed) == int(OpenWordCard::State::Kind::failed));
static_assert(int(ChatWordCardListModel::SaveState::idle) == int(ChatCardSaveState::Kind::idle)
    && int(ChatWordCardListModel::SaveState::saving) == int(ChatCardSaveState::Kind::saving)
    && int(ChatWordCardListModel::SaveState::saved) == int(ChatCardSaveState::Kind::saved)
    && int(ChatWordCardListModel::SaveState::alreadyIn) == int(ChatCardSaveState::Kind::alreadyIn)
    && int(ChatWordCardListModel::SaveState::failed) == int(ChatCardSaveState::Kind::failed));

} // namespace lexo
