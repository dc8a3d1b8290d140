#pragma once

#include <QString>

#include <optional>

namespace lexo {

// Who is using the app, as both editions' identity sessions publish it.
class LexoAuthState {
public:
    enum class Kind { unknown, signedOut, anonymous, signedIn };

    [[nodiscard]] static LexoAuthState unknown() { return LexoAuthState(Kind::unknown); }
    [[nodiscard]] static LexoAuthState signedOut() { return LexoAuthState(Kind::signedOut); }
    [[nodiscard]] static LexoAuthState anonymous(QString uid);
    [[nodiscard]] static LexoAuthState signedIn(
        QString uid, std::optional<QString> email = std::nullopt, std::optional<QString> displayName = std::nullopt);

    [[nodiscard]] Kind kind() const { return m_kind; }
    // True for anonymous and signedIn, the cases that carry a uid.
    [[nodiscard]] bool hasUser() const { return m_kind == Kind::anonymous || m_kind == Kind::signedIn; }
    [[nodiscard]] std::optional<QString> uid() const;
    [[nodiscard]] const std::optional<QString> &email() const { return m_email; }
    [[nodiscard]] const std::optional<QString> &displayName() const { return m_displayName; }

    // Same case and equal payloads; texts compare by canonical equivalence, and an absent text only
    // equals an absent one.
    friend bool operator==(const LexoAuthState &a, const LexoAuthState &b);

private:
    explicit LexoAuthState(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    QString m_uid;
    std::optional<QString> m_email;
    std::optional<QString> m_displayName;
};

} // namespace lexo
