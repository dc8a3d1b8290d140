#pragma once

#include "LexoFeatures/Practice/drills/PracticeWordOrder.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class UserDefaults;

// The practice screen's stored preferences (the page's and the typing drill's; the other drills keep
// theirs in `SpellingSettings` and `ListeningSettings`), each read from the store with its default
// while the key is unset; nothing is written until the user changes a value (writing what is already
// read stores nothing). Changes made anywhere through the store are announced here too. The practice
// screen's entry builds the one instance.
class PracticePreferences final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built once by the application")
    Q_PROPERTY(bool showHands READ showHands WRITE setShowHands NOTIFY showHandsChanged)
    Q_PROPERTY(bool showItemsList READ showItemsList WRITE setShowItemsList NOTIFY showItemsListChanged)
    Q_PROPERTY(bool keySound READ keySound WRITE setKeySound NOTIFY keySoundChanged)
    Q_PROPERTY(bool speakOnType READ speakOnType WRITE setSpeakOnType NOTIFY speakOnTypeChanged)
    Q_PROPERTY(bool showKeyboard READ showKeyboard WRITE setShowKeyboard NOTIFY showKeyboardChanged)
    Q_PROPERTY(int repeatCount READ repeatCount WRITE setRepeatCount NOTIFY repeatCountChanged)
    // Stored as "library" or "random"; any other stored text counts as library order and stays stored
    // until the user changes the order.
    Q_PROPERTY(WordOrder wordOrder READ wordOrder WRITE setWordOrder NOTIFY wordOrderChanged)
    Q_PROPERTY(QString ambientStyleRaw READ ambientStyleRaw WRITE setAmbientStyleRaw NOTIFY ambientStyleRawChanged)

public:
    // PracticeWordOrder as QML reads it by name (`PracticePreferences.WordOrder.random`), case for case.
    enum class WordOrder { library, random };
    Q_ENUM(WordOrder)

    static inline const QString showHandsKey = QStringLiteral("lexo.practice.showHands");
    static inline const QString showItemsListKey = QStringLiteral("lexo.practice.showItemsList");
    static inline const QString keySoundKey = QStringLiteral("lexo.practice.keySound");
    static inline const QString showKeyboardKey = QStringLiteral("lexo.practice.showKeyboard");

    // The store must outlive this object.
    explicit PracticePreferences(UserDefaults &defaults, QObject *parent = nullptr);

    [[nodiscard]] bool showHands() const;
    [[nodiscard]] bool showItemsList() const;
    [[nodiscard]] bool keySound() const;
    [[nodiscard]] bool speakOnType() const;
    [[nodiscard]] bool showKeyboard() const;
    [[nodiscard]] int repeatCount() const;
    [[nodiscard]] WordOrder wordOrder() const;
    [[nodiscard]] QString ambientStyleRaw() const;

    void setShowHands(bool value);
    void setShowItemsList(bool value);
    void setKeySound(bool value);
    void setSpeakOnType(bool value);
    void setShowKeyboard(bool value);
    void setRepeatCount(int value);
    void setWordOrder(WordOrder value);
    void setAmbientStyleRaw(const QString &value);

Q_SIGNALS:
    void showHandsChanged();
    void showItemsListChanged();
    void keySoundChanged();
    void speakOnTypeChanged();
    void showKeyboardChanged();
    void repeatCountChanged();
    void wordOrderChanged();
    void ambientStyleRawChanged();

private:
    [[nodiscard]] bool flag(const QString &key, bool fallback) const;
    [[nodiscard]] QString text(const QString &key, const QString &fallback) const;
    // The stored word order's text, "library" while unset.
    [[nodiscard]] QString storedWordOrder() const;
    void store(const QString &key, const QVariant &value, const QVariant &current);
    void announce(const QString &key);

    UserDefaults &m_defaults;
};

static_assert(int(PracticePreferences::WordOrder::library) == int(PracticeWordOrder::library)
    && int(PracticePreferences::WordOrder::random) == int(PracticeWordOrder::random));

} // namespace lexo
