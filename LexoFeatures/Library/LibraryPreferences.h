#pragma once

#include "LexoCards/CardTagPreferences.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class UserDefaults;

// The choices the library screen keeps between runs: the group it showed last, and the card tag
// preferences the settings write. Each property announces its own changes, wherever they came from.
class LibraryPreferences final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the library view model")
    Q_PROPERTY(QString lastGroupID READ lastGroupID WRITE setLastGroupID NOTIFY lastGroupIDChanged)
    Q_PROPERTY(lexo::CardTagPreferences *cardTags READ cardTags CONSTANT)

public:
    static inline const QString &lastGroupKey = LexoSettingsKeys::libraryLastGroupID;
    static inline const QString &cardTagPrefsKey = LexoSettingsKeys::cardTagPrefs;

    // `defaults` outlives this.
    explicit LibraryPreferences(UserDefaults &defaults, QObject *parent = nullptr);

    // Empty when none was kept.
    [[nodiscard]] QString lastGroupID() const;
    void setLastGroupID(const QString &id);
    [[nodiscard]] CardTagPreferences *cardTags() const { return m_cardTags; }

Q_SIGNALS:
    void lastGroupIDChanged();

private:
    UserDefaults &m_defaults;
    CardTagPreferences *m_cardTags;
};

} // namespace lexo
