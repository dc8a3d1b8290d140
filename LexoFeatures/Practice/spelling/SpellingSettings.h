#pragma once

#include "LexoFeatures/Practice/spelling/layout/SpellingInfoConfigSet.h"
#include "domain/core/RawEnum.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class UserDefaults;

// The dictation drill's stored settings, each read from the store with its default while the key is
// unset: the information layout (its text, empty for the built-ins, decoded afresh each time), what
// Return does after a right answer (`next` unless stored), and whether each item is spoken as it
// shows (yes unless stored). The settings panel and the layout editor write the same keys through
// it; writing what is already read stores nothing, and a change made anywhere through the store
// notifies the property once. The practice screen's entry builds the one instance.
class SpellingSettings final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the practice screen")
    Q_PROPERTY(QString infoLayoutJSON READ infoLayoutJSON WRITE setInfoLayoutJSON NOTIFY infoLayoutJSONChanged)
    Q_PROPERTY(EnterBehavior enterBehavior READ enterBehavior WRITE setEnterBehavior NOTIFY enterBehaviorChanged)
    Q_PROPERTY(bool speakOnAppear READ speaksOnAppear WRITE setSpeakOnAppear NOTIFY speakOnAppearChanged)

public:
    // What a correct answer does: move on, or speak the item again and stay. Stored as "next" or
    // "repeat"; any other stored text reads as next and stays stored until the user chooses.
    enum class EnterBehavior { next, repeatWord };
    Q_ENUM(EnterBehavior)

    // The store must outlive this object.
    explicit SpellingSettings(UserDefaults &defaults, QObject *parent = nullptr);

    [[nodiscard]] QString infoLayoutJSON() const;
    void setInfoLayoutJSON(const QString &json);
    [[nodiscard]] SpellingInfoConfigSet configSet() const;
    [[nodiscard]] EnterBehavior enterBehavior() const;
    void setEnterBehavior(EnterBehavior behavior);
    // A right answer speaks the item again instead of moving on.
    [[nodiscard]] bool repeatsOnCorrect() const { return enterBehavior() == EnterBehavior::repeatWord; }
    [[nodiscard]] bool speaksOnAppear() const;
    void setSpeakOnAppear(bool speak);
    // The items in random order ("lexo.practice.wordOrder", shared with the typing drill).
    [[nodiscard]] bool randomOrder() const;

Q_SIGNALS:
    void infoLayoutJSONChanged();
    void enterBehaviorChanged();
    void speakOnAppearChanged();

private:
    void store(const QString &key, const QVariant &value, const QVariant &current);
    void announce(const QString &key);

    UserDefaults &m_defaults;
};

template <> struct RawEnum<SpellingSettings::EnterBehavior> {
    static constexpr std::u16string_view name = u"EnterBehavior";
    static constexpr std::pair<SpellingSettings::EnterBehavior, std::u16string_view> cases[] = {
        { SpellingSettings::EnterBehavior::next, u"next" },
        { SpellingSettings::EnterBehavior::repeatWord, u"repeat" },
    };
};

} // namespace lexo
