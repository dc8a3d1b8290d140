#pragma once

#include "LexoFeatures/Practice/drills/PracticeItemListModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The spelling drill's items panel: the drills' item list whose score is the item's clean days (days
// spelled right at the first try), with the spelling drill's tooltips.
class SpellingItemListModel : public lexo::PracticeItemListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the spelling view model")

public:
    // Days spelled right at the first try that make an item proficient.
    static constexpr qint64 proficientDays = 3;

    using PracticeItemListModel::PracticeItemListModel;

    // The tooltip of a row's ring or restore button.
    Q_INVOKABLE [[nodiscard]] static QString toggleHelp(
        bool archived, qint64 cleanDays, bool proficient, bool answerAlwaysVisible);
};

} // namespace lexo
