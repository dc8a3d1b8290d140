#pragma once

#include "LexoCards/CardTagPrefsItem.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class UserDefaults;

// The card-tag preferences stored under "lexo.settings.cardTagPrefs", decoded once for every change
// of the key, whoever wrote it (the tag sheet, a settings pull). Nothing stored, or text that is
// neither stored form, reads as no preferences. `value` notifies only when the decoded value changed.
class CardTagPreferences : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the screen that shows cards")
    Q_PROPERTY(lexo::CardTagPrefsItem value READ value NOTIFY valueChanged)

public:
    // The store must outlive this object.
    explicit CardTagPreferences(const UserDefaults &defaults, QObject *parent = nullptr);

    [[nodiscard]] const CardTagPrefsItem &value() const { return m_value; }
    [[nodiscard]] const CardTagPrefsByType &byType() const { return m_value.byType(); }

Q_SIGNALS:
    void valueChanged();

private:
    void read(const UserDefaults &defaults);

    CardTagPrefsItem m_value;
};

} // namespace lexo
