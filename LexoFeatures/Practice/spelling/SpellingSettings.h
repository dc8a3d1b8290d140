#pragma once

#include "LexoFeatures/Practice/spelling/layout/SpellingInfoConfigSet.h"

#include <QString>

namespace lexo {

class UserDefaults;

// The dictation drill's stored settings, read from the store at each use, since the settings panel
// and the layout editor write the same keys: the information layout (its text, empty for the
// built-ins, decoded afresh each time), what Return does after a right answer ("next" unless
// stored), whether each item is spoken as it shows (yes unless stored), the item order and the
// card-tag preferences ("{}" when none are stored).
class SpellingSettings {
public:
    // The store must outlive this object.
    explicit SpellingSettings(UserDefaults &defaults);

    [[nodiscard]] QString infoLayoutJSON() const;
    void setInfoLayoutJSON(const QString &json);
    [[nodiscard]] SpellingInfoConfigSet configSet() const;
    [[nodiscard]] QString enterBehavior() const;
    void setEnterBehavior(const QString &behavior);
    // A right answer speaks the item again instead of moving on.
    [[nodiscard]] bool repeatsOnCorrect() const;
    [[nodiscard]] bool speaksOnAppear() const;
    void setSpeakOnAppear(bool speak);
    [[nodiscard]] bool randomOrder() const;

private:
    UserDefaults &m_defaults;
};

} // namespace lexo
