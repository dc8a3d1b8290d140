#pragma once

#include "LexoCards/IPAWordToken.h"
#include "LexoCards/LexoGlossMeaning.h"
#include "LexoCards/LexoStressSpec.h"
#include "LexoDesignSystem/controls/LexoTagSpec.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace lexo {

// Reads the card values that QML hands over as plain objects ({word, stressed}, {translation,
// partOfSpeech}, {ipa, stressed, linkAfter}). undefined and null are "absent"; a missing or
// mistyped field reads as empty or false.
class CardValues {
public:
    CardValues() = delete;

    [[nodiscard]] static bool isAbsent(const QVariant &value);
    [[nodiscard]] static std::optional<QString> optionalString(const QVariant &value);
    [[nodiscard]] static std::optional<QList<LexoStressSpec>> stressList(const QVariant &value);
    // The other way: the stress marks as the {word, stressed} objects that stressList reads.
    [[nodiscard]] static QVariantList stressObjects(const QList<LexoStressSpec> &marks);
    [[nodiscard]] static QList<LexoGlossMeaning> meanings(const QVariant &value);
    // The other way: the senses as the {translation, partOfSpeech} objects that meanings reads, the
    // part of speech left out where there is none.
    [[nodiscard]] static QVariantList meaningObjects(const QList<LexoGlossMeaning> &meanings);
    // The tags as the {label, tone} objects the cards' tag rows read, tone by its name.
    [[nodiscard]] static QVariantList tagObjects(const QList<LexoTagSpec> &tags);
    [[nodiscard]] static std::optional<QList<IPAWordToken>> wordTokens(const QVariant &value);
    // The entries of a QML array (a JS array or a list of maps) as maps.
    [[nodiscard]] static QList<QVariantMap> maps(const QVariant &value);
};

} // namespace lexo
