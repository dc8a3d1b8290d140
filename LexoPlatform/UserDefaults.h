#pragma once

#include "LexoPlatform/UserDefaultsObserver.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace lexo {

// The user's small preferences store (one value per key, kept across launches). Values written as
// text, numbers or booleans may come back as text: the typed readers below accept both forms.
class UserDefaults {
public:
    UserDefaults() = default;
    virtual ~UserDefaults() = default;
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // An invalid QVariant when the key holds nothing.
    [[nodiscard]] virtual QVariant value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void removeValue(const QString &key) = 0;

    [[nodiscard]] bool contains(const QString &key) const;
    // The stored value as text when it is text or a number; none otherwise.
    [[nodiscard]] std::optional<QString> string(const QString &key) const;
    // False when the key is missing; stored text reads as true for "true", "yes" and non-zero numbers.
    [[nodiscard]] bool boolValue(const QString &key) const;

    // Announces every key whose stored value changes through this store.
    [[nodiscard]] UserDefaultsObserver &observer() const { return m_observer; }

protected:
    // Implementations call this after a write or removal that changed the key's value.
    void notifyChanged(const QString &key) const { Q_EMIT m_observer.valueChanged(key); }

private:
    mutable UserDefaultsObserver m_observer;
};

} // namespace lexo
