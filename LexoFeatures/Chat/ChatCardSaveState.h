#pragma once

#include <QString>

#include <optional>

namespace lexo {

// Whether a chat word card was saved into a library group: idle (every new card), saving, saved
// into a group (with the saved unit's id when the server returned one), already in a group (the
// library held the word before: it cannot be taken out from the card), or failed (the last save
// failed, or no target group was known).
class ChatCardSaveState {
public:
    enum class Kind { idle, saving, saved, alreadyIn, failed };

    [[nodiscard]] static ChatCardSaveState idle() { return ChatCardSaveState(Kind::idle); }
    [[nodiscard]] static ChatCardSaveState saving() { return ChatCardSaveState(Kind::saving); }
    [[nodiscard]] static ChatCardSaveState saved(QString groupName, QString groupID, std::optional<QString> unitID);
    [[nodiscard]] static ChatCardSaveState alreadyIn(QString groupName, QString groupID);
    [[nodiscard]] static ChatCardSaveState failed() { return ChatCardSaveState(Kind::failed); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The same state naming its group `groupName` (saved and alreadyIn; the others as they are).
    [[nodiscard]] ChatCardSaveState renamed(QString groupName) const;

    // The payloads of saved and alreadyIn (no unit id for alreadyIn); empty for the other cases.
    [[nodiscard]] const QString &groupName() const { return m_groupName; }
    [[nodiscard]] const QString &groupID() const { return m_groupID; }
    [[nodiscard]] const std::optional<QString> &unitID() const { return m_unitID; }

    // Same case, payloads equal field by field; an absent unit id equals only an absent one.
    friend bool operator==(const ChatCardSaveState &, const ChatCardSaveState &) = default;

private:
    explicit ChatCardSaveState(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    QString m_groupName;
    QString m_groupID;
    std::optional<QString> m_unitID;
};

} // namespace lexo
