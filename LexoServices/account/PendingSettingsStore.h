#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace lexo {

class UserDefaults;

// The settings changes the account has not confirmed yet, one per field ("learning",
// "chatBilingualLevel"), the newest value chosen; kept in the user defaults under `storageKey` in
// the shape of the patches that carry them ({"learning": {"chatBilingualLevel": "off"}}), so that they
// outlive the process. The key is removed when nothing waits.
class PendingSettingsStore {
public:
    static inline const QString storageKey = QStringLiteral("lexo.settings.pendingPushes.v1");

    struct Entry {
        QString section;
        QString field;
        QJsonValue value;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // `defaults` must outlive the store.
    explicit PendingSettingsStore(UserDefaults &defaults);

    // `value` waits for the account in place of any older value of the field.
    void set(const QString &section, const QString &field, const QJsonValue &value);
    // The account took `value`: the field waits no longer, unless a newer value replaced it meanwhile.
    void confirmed(const QString &section, const QString &field, const QJsonValue &value);
    [[nodiscard]] std::optional<QJsonValue> value(const QString &section, const QString &field) const;
    [[nodiscard]] bool contains(const QString &section, const QString &field) const;
    // By section, then field.
    [[nodiscard]] QList<Entry> entries() const;
    void clear();

private:
    UserDefaults &m_defaults;
};

} // namespace lexo
