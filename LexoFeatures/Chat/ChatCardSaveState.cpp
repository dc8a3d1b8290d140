/*
 * Builds the save states that carry a group and derives renamed copies, so an existing state is
 * never changed in place.
 */
#include "LexoFeatures/Chat/ChatCardSaveState.h"

namespace lexo {

ChatCardSaveState ChatCardSaveState::saved(QString groupName, QString groupID, std::optional<QString> unitID)
{
    ChatCardSaveState state(Kind::saved);
    state.m_groupName = std::move(groupName);
    state.m_groupID = std::move(groupID);
    state.m_unitID = std::move(unitID);
    return state;
}

ChatCardSaveState ChatCardSaveState::alreadyIn(QString groupName, QString groupID)
{
    ChatCardSaveState state(Kind::alreadyIn);
    state.m_groupName = std::move(groupName);
    state.m_groupID = std::move(groupID);
    return state;
}

ChatCardSaveState ChatCardSaveState::renamed(QString groupName) const
{
    ChatCardSaveState state = *this;
    // Idle, saving and failed hold no group, so the new name is dropped and an equal copy comes
    // back.
    if (m_kind == Kind::saved || m_kind == Kind::alreadyIn)
        state.m_groupName = std::move(groupName);
    return state;
}

} // namespace lexo
