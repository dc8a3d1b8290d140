#pragma once

#include <QString>

namespace lexo {

// The listening player's phase; `error` carries a message for the user.
class PlayerPhase {
public:
    enum class Kind { loadingData, preparingAudio, ready, empty, error };

    [[nodiscard]] static PlayerPhase loadingData() { return PlayerPhase(Kind::loadingData); }
    [[nodiscard]] static PlayerPhase preparingAudio() { return PlayerPhase(Kind::preparingAudio); }
    [[nodiscard]] static PlayerPhase ready() { return PlayerPhase(Kind::ready); }
    [[nodiscard]] static PlayerPhase empty() { return PlayerPhase(Kind::empty); }
    [[nodiscard]] static PlayerPhase error(QString message) { return PlayerPhase(Kind::error, std::move(message)); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The error's message; empty for the other phases.
    [[nodiscard]] const QString &message() const { return m_message; }

    friend bool operator==(const PlayerPhase &, const PlayerPhase &) = default;

private:
    explicit PlayerPhase(Kind kind, QString message = {})
        : m_kind(kind)
        , m_message(std::move(message))
    {
    }

    Kind m_kind;
    QString m_message;
};

} // namespace lexo
