#pragma once

#include "domain/word/CardTagPrefsByType.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The card-tag preferences as QML hands them on, a `cardTagPrefs` value: a card face takes one as an
// argument, so a binding that draws the face follows the preferences it was given.
class CardTagPrefsItem {
    Q_GADGET
    QML_VALUE_TYPE(cardTagPrefs)

public:
    CardTagPrefsItem() = default;
    explicit CardTagPrefsItem(CardTagPrefsByType byType)
        : m_byType(std::move(byType))
    {
    }

    [[nodiscard]] const CardTagPrefsByType &byType() const { return m_byType; }

    friend bool operator==(const CardTagPrefsItem &, const CardTagPrefsItem &) = default;

private:
    CardTagPrefsByType m_byType;
};

} // namespace lexo
